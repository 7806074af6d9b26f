// The pause overlay in the headless application: resume and back-to-grid buttons, the
// director resumed, swallowed touches, and its pictures on both screens.

#include "game/PauseLayer.h"

#include <gtest/gtest.h>

#include "tests/game/ShadeLayerFixture.h"
#include "tests/support/OwnProcess.h"

namespace {

using kite_test::Pixel;

// Reference colours for the two buttons and for the dim layer; the dim colour is checked with a
// tolerance of 3.
const Pixel kResumeGreen{92, 196, 84, 255};
const Pixel kLevelsOrange{255, 143, 48, 255};
const Pixel kDim{15, 9, 28, 160};

class PauseLayerTest : public kite_test::OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        show<PauseLayer>(3);
    }
    // The buttons on the phone, where the items' scale is 1.
    void pressResume() { tap(320, 0.56f * kHeight); }
    // The back-to-grid button sits below resume, at 0.46 of the height against 0.56.
    void pressLevels() { tap(320, 0.46f * kHeight); }
    void expectGoneAfterTheFrame() {
        EXPECT_FALSE(overlayShown());
        // Removal shows at once, but the layer is only freed after the next frame.
        EXPECT_FALSE(overlayFreed);
        frames(1);
        EXPECT_TRUE(overlayFreed);
    }
};

TEST_F(PauseLayerTest, ResumeLeavesTheGameRunning) {
    pressResume();
    EXPECT_FALSE(director()->isPaused());
    // Resuming posts nothing, unlike the back-to-grid button.
    EXPECT_TRUE(posted.empty());
    expectGoneAfterTheFrame();
    EXPECT_EQ(play->touches, 0);
    tap(40, 40);
    // Once the overlay is gone, taps reach the play layer again.
    EXPECT_EQ(play->touches, 1);
}

TEST_F(PauseLayerTest, BackToTheGridPostsOnceGoneAndResumed) {
    pressLevels();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "backSelectLevel");
    EXPECT_EQ(posted[0].data, "");
    // The notice is posted only after the overlay is removed and the director resumed.
    EXPECT_FALSE(posted[0].overlayShown);
    EXPECT_FALSE(posted[0].directorPaused);
    expectGoneAfterTheFrame();
}

TEST_F(PauseLayerTest, EveryTouchStopsAtTheOverlay) {
    tap(40, 40);
    // A tap between the two buttons, at 0.51 of the height, presses neither.
    tap(320, 0.51f * kHeight);
    // A touch that begins on resume and ends far from it does not press resume.
    touch(host::TouchPhase::Began, 320, 0.56f * kHeight);
    touch(host::TouchPhase::Moved, 600, 0.9f * kHeight);
    touch(host::TouchPhase::Ended, 600, 0.9f * kHeight);
    EXPECT_EQ(play->touches, 0);
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(overlayShown());
    EXPECT_TRUE(director()->isPaused());
}

using PauseLayerScreens = kite_test::OverlayScreens;

TEST_P(PauseLayerScreens, PauseShowsItsButtonsOverTheDimScreens) {
    if (!kite_test::OwnProcess::onScreen(GetParam())) {
        return;
    }
    show<PauseLayer>(3);
    const float s = scale();
    const float w = director()->getVisibleSize().width;
    const float h = director()->getVisibleSize().height;
    const auto drawn = drawnPixels({
        kite_test::texelAt(w / 2, 0.56f * h, 280, 72, 20, 36, s),
        kite_test::texelAt(w / 2, 0.46f * h, 280, 72, 20, 36, s),
        at(0.02f, 0.02f),
        at(0.5f, 0.9f),
    });
    EXPECT_TRUE(kite_test::near(drawn[0], kResumeGreen)) << drawn[0];
    EXPECT_TRUE(kite_test::near(drawn[1], kLevelsOrange)) << drawn[1];
    // Both corner and lower-middle points must show only the dim colour, within 3.
    EXPECT_TRUE(kite_test::near(drawn[2], kDim, 3)) << drawn[2];
    EXPECT_TRUE(kite_test::near(drawn[3], kDim, 3)) << drawn[3];
    screenshot("overlay-pause");
}

INSTANTIATE_TEST_SUITE_P(Screens, PauseLayerScreens, testing::Values("phone", "tablet"),
                         [](const auto& test) { return std::string(test.param); });

}  // namespace
