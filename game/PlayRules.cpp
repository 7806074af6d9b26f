/*
 * Computes the stars a won level earns from the time left, and the point where a throw lands from
 * its power and angle.
 */
#include "game/PlayRules.h"

#include <cmath>

namespace play {

namespace {

constexpr int kThreeStarSeconds = 40;
constexpr int kTwoStarSeconds = 20;
// How far up the screen a full-power throw reaches, as a share of its height.
constexpr float kReachFactor = 0.9f;
constexpr double kPi = 3.1415926;

}  // namespace

int starsForTimeLeft(int secondsLeft) {
    // 40 seconds left gives 3 stars, 39 gives 2, 19 gives 1, and so does any negative count.
    return secondsLeft >= kThreeStarSeconds ? 3 : secondsLeft >= kTwoStarSeconds ? 2 : 1;
}

kite::Vec2 throwTarget(const kite::Vec2& home, const kite::Size& visible, float percent,
                       float degrees) {
    const float width = visible.width;
    const float height = visible.height;
    // On a 640 × 960 area the reach is sqrt(320² + 864²) ≈ 921.3.
    const float reach =
        std::sqrt((width / 2) * (width / 2) + (kReachFactor * height) * (kReachFactor * height));
    const float r = static_cast<float>(percent * 0.01 * reach);
    // The angle is measured from horizontal: 30 and -30 degrees both give 60, and the sign of
    // degrees picks the side at the return.
    const double a = degrees > 0 ? 90 - degrees : 90 + degrees;
    const float dx = static_cast<float>(r * std::cos(a * kPi / 180));
    // With percent 50 and degrees 30 on 640 × 960, r ≈ 460.7, dx ≈ 230.3 and dy ≈ 399.0. fabs
    // keeps the landing point at or above home even past 90 degrees.
    const float dy = static_cast<float>(std::fabs(r * std::sin(a * kPi / 180)));
    return kite::Vec2(degrees > 0 ? home.x + dx : home.x - dx, home.y + dy);
}

}  // namespace play
