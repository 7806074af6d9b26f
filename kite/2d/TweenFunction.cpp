/*
 * Two sine easing curves, each a quarter period over time 0 to 1; sineEaseIn(0.5) ≈ 0.293.
 */
#include "kite/2d/TweenFunction.h"

#include <cmath>

namespace kite {
namespace tweenfunc {

namespace {

constexpr float kHalfPi = 1.5707964f;

}  // namespace

float sineEaseIn(float time) {
    return 1.0f - std::cos(time * kHalfPi);
}

float sineEaseOut(float time) {
    return std::sin(time * kHalfPi);
}

}  // namespace tweenfunc
}  // namespace kite
