// The play scene's arithmetic on its own: the stars a win earns and where a throw lands, on
// the phone's and the tablet's screens, with no application running.

#include "game/PlayRules.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayRules, StarsForTheTimeLeft) {
    const struct {
        int secondsLeft;
        int stars;
    } cases[] = {{60, 3}, {40, 3}, {39, 2}, {20, 2}, {19, 1}, {1, 1}, {0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(play::starsForTimeLeft(c.secondsLeft), c.stars) << c.secondsLeft << " s left";
    }
}

TEST(PlayRules, AThrowLandsAlongThePointerAtItsShareOfTheReach) {
    // The reach is the distance from home to (W / 2, 0.9 H) away: 1071.308 on the phone,
    // 1996.8 on the tablet; a throw lands at home + reach share * (sin, cos) of the pointer.
    const kite::Size phone(640, 1136);
    const kite::Size tablet(1536, 2048);
    const struct {
        const char* what;
        kite::Size screen;
        float percent;
        float degrees;
        float x;
        float y;
    } cases[] = {
        {"no power", phone, 0, 30, 320, 113.6f},
        {"straight up", phone, 100, 0, 320, 1184.908f},
        {"right", phone, 100, 45, 1077.529f, 871.129f},
        {"left", phone, 100, -45, -437.529f, 871.129f},
        {"half, right", phone, 50, 30, 587.827f, 577.490f},
        {"half, left", phone, 50, -30, 52.173f, 577.490f},
        {"tablet, straight up", tablet, 100, 0, 768, 2201.6f},
        {"tablet, half, right", tablet, 50, 30, 1267.2f, 1069.44f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const kite::Vec2 home(0.5f * c.screen.width, 0.1f * c.screen.height);
        const kite::Vec2 target = play::throwTarget(home, c.screen, c.percent, c.degrees);
        EXPECT_NEAR(target.x, c.x, 0.01f);
        EXPECT_NEAR(target.y, c.y, 0.01f);
    }
}

}  // namespace
