#pragma once

#include <cfloat>

namespace kite {

// Two values are `equals` when they differ by less than this.
constexpr float kMathEpsilon = FLT_EPSILON;
// Lengths and determinants this small count as zero.
constexpr float kMathTolerance = 2e-37f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

// The smallest power of two not below x, for x from 1 to 2^30; 0 gives 0.
int ktNextPOT(int x);

}  // namespace kite
