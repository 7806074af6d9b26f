#pragma once

#include <cfloat>

namespace kite {

// Two values are `equals` when they differ by less than this.
constexpr float kMathEpsilon = FLT_EPSILON;
// Lengths and determinants at or below this count as zero.
constexpr float kMathTolerance = 2e-37f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

}  // namespace kite
