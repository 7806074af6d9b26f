// The success overlay in the headless application: its stars and time from the saved
// progress, the next button's event and ring count, the last level, swallowed touches, and
// its pictures on both screens.

#include "game/ShadeLayer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/game/ShadeLayerFixture.h"
#include "tests/support/OwnProcess.h"

namespace {

using kite_test::Pixel;

// Expected colours of a lit and an unlit star, compared through near with its default tolerance of
// 6 per channel.
const Pixel kLit{255, 204, 51, 255};
const Pixel kUnlit{172, 160, 196, 255};
const Pixel kNextGreen{92, 196, 84, 255};
const Pixel kPanelRed{174, 46, 52, 255};

// A loose test for the time's digits, which are only checked as yellow or not: red above 200,
// green above 150 and blue below 110.
bool yellow(const Pixel& p) {
    return p.r > 200 && p.g > 150 && p.b < 110;
}

class ShadeLayerTest : public kite_test::OverlayFixture {
protected:
    // The level is written to "cLevel" before the overlay is created, so that its init reads this
    // level; the overlay goes in at z 100 under the name "succeedLayer".
    ShadeLayer* showFor(int level) {
        setDefault("cLevel", level);
        return show<ShadeLayer>(100, "succeedLayer");
    }
    // The next button on the phone, where the menu's scale is 1.
    void pressNext() { tap(320, 0.38f * kHeight); }
};

// Stored counts 0 to 3 each light that many stars from the left, and 7, beyond three, still lights
// just the three.
TEST_F(ShadeLayerTest, StarsLightFromTheLeftUpToThree) {
    struct Case {
        int stored;
        bool left, middle, right;
    };
    for (const Case c :
         {Case{0, false, false, false}, Case{1, true, false, false}, Case{2, true, true, false},
          Case{3, true, true, true}, Case{7, true, true, true}}) {
        SCOPED_TRACE(c.stored);
        // The row is changed in the file itself before the overlay is shown, so each case's
        // overlay reads the new count.
        store("update User set starNum=" + std::to_string(c.stored) + " where level=4");
        ShadeLayer* overlay = showFor(4);
        const auto drawn = drawnPixels({{192, 668}, {320, 710}, {448, 668}});
        EXPECT_TRUE(kite_test::near(drawn[0], c.left ? kLit : kUnlit)) << drawn[0];
        EXPECT_TRUE(kite_test::near(drawn[1], c.middle ? kLit : kUnlit)) << drawn[1];
        EXPECT_TRUE(kite_test::near(drawn[2], c.right ? kLit : kUnlit)) << drawn[2];
        // Removed so that the next case's freshly shown overlay is the only one drawn.
        play->removeChild(overlay);
    }
}

// A time of 7 is drawn as a colon and then the seconds, so the gap below the colon's upper dot
// stays unlit while the seven's bar is yellow.
TEST_F(ShadeLayerTest, TheTimeShowsAColonThenTheSeconds) {
    store("update User set useTime=7 where level=4");
    showFor(4);
    // Cells of 22 x 94 centred at (0.51 w, 0.46 h): the colon's upper dot and the seven's bar.
    const auto drawn = drawnPixels({{315, 532}, {314, 540}, {336, 540}});
    EXPECT_TRUE(yellow(drawn[0])) << drawn[0];
    EXPECT_FALSE(yellow(drawn[1])) << drawn[1];
    EXPECT_TRUE(yellow(drawn[2])) << drawn[2];
}

// The ring count travels as the event's user data, here "15", and the listener sees the overlay
// still in place and the director still paused.
TEST_F(ShadeLayerTest, NextPostsTheRingCountWhileStillShownAndLeavesTheDirectorPaused) {
    store("update Prop set circleProp=15");
    showFor(4);
    pressNext();

    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "succeefulUI");
    EXPECT_EQ(posted[0].data, "15");
    EXPECT_TRUE(posted[0].overlayShown);
    EXPECT_TRUE(posted[0].directorPaused);
    // After the press the overlay has left the play layer, yet the director stays paused for the
    // event's receiver to resume.
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(director()->isPaused());
    // Held by this frame's pool, then gone with it.
    EXPECT_FALSE(overlayFreed);
    frames(1);
    EXPECT_TRUE(overlayFreed);
    // The press never reached the play layer beneath.
    EXPECT_EQ(play->touches, 0);
}

// Levels 36 and 37 post "backSelectLevel" only after the overlay is gone and the director resumed.
// The list and the flag are reset because every round shows a new overlay whose sentinel writes to
// the same flag.
TEST_F(ShadeLayerTest, AfterTheLastLevelTheNextButtonGoesBackToTheSelection) {
    for (int level : {36, 37}) {
        SCOPED_TRACE(level);
        posted.clear();
        overlayFreed = false;
        showFor(level);
        pressNext();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].name, "backSelectLevel");
        EXPECT_FALSE(posted[0].overlayShown);
        EXPECT_FALSE(posted[0].directorPaused);
        frames(1);
        EXPECT_TRUE(overlayFreed);
    }
}

// Touches on the corner, on the panel, and a drag that begins off the button and ends on it all
// stop at the overlay; the drag posts nothing.
TEST_F(ShadeLayerTest, EveryTouchStopsAtTheOverlay) {
    showFor(4);
    tap(40, 40);
    tap(320, 0.76f * kHeight);
    touch(host::TouchPhase::Began, 600, 1000);
    touch(host::TouchPhase::Moved, 320, 0.38f * kHeight);
    touch(host::TouchPhase::Ended, 320, 0.38f * kHeight);
    EXPECT_EQ(play->touches, 0);
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(overlayShown());
    // The log lines show the overlay's own handlers ran for each phase.
    EXPECT_TRUE(log->contains("**began\n"));
    EXPECT_TRUE(log->contains("**move\n"));
    EXPECT_TRUE(log->contains("**ended\n"));

    // Once the button has removed the overlay, a tap at the same corner reaches the play layer.
    pressNext();
    EXPECT_EQ(posted.size(), 1u);
    tap(40, 40);
    EXPECT_EQ(play->touches, 1);
}

using ShadeLayerScreens = kite_test::OverlayScreens;

// Returns early unless OwnProcess::onScreen accepts the screen parameter.
TEST_P(ShadeLayerScreens, SuccessShowsPanelStarsAndButtonScreens) {
    if (!kite_test::OwnProcess::onScreen(GetParam())) {
        return;
    }
    store("update User set starNum=2 where level=4");
    setDefault("cLevel", 4);
    show<ShadeLayer>(100, "succeedLayer");
    const float s = scale();
    const kite::Size size = director()->getVisibleSize();
    const float w = size.width;
    // Samples: texel (30, 65) of the 460 x 130 panel at 0.76 of the height, the three stars at
    // 0.3, 0.5 and 0.7 of the width, texel (20, 36) of the 280 x 72 next button in the scaled
    // menu, and the corner for the dim.
    const auto drawn = drawnPixels({
        kite_test::texelAt(w / 2, 0.76f * size.height, 460, 130, 30, 65, s),
        at(0.3f, 1 / 1.7f),
        at(0.5f, 1 / 1.6f),
        at(0.7f, 1 / 1.7f),
        kite_test::texelAt(w / 2, inScaledMenu(0.38f), 280, 72, 20, 36, s),
        at(0.02f, 0.02f),
    });
    EXPECT_TRUE(kite_test::near(drawn[0], kPanelRed)) << drawn[0];
    EXPECT_TRUE(kite_test::near(drawn[1], kLit)) << drawn[1];
    EXPECT_TRUE(kite_test::near(drawn[2], kLit)) << drawn[2];
    // Two stored stars leave the right star unlit.
    EXPECT_TRUE(kite_test::near(drawn[3], kUnlit)) << drawn[3];
    EXPECT_TRUE(kite_test::near(drawn[4], kNextGreen)) << drawn[4];
    // The dim: "guoguan/blackBG.png"'s (24, 14, 44) at 160 / 255 over the clear black.
    EXPECT_TRUE(kite_test::near(drawn[5], Pixel{15, 9, 28, 160}, 3)) << drawn[5];
    // Written last, and only when a screenshot folder is named.
    screenshot("overlay-success");
}

INSTANTIATE_TEST_SUITE_P(Screens, ShadeLayerScreens, testing::Values("phone", "tablet"),
                         [](const auto& test) { return std::string(test.param); });

}  // namespace
