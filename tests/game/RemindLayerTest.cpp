/*
 * Tests the reminder overlay over the shop fixture's scene. Confirming takes it away and opens the
 * shop without changing whether the director is paused, and a tap at the shop's top right returns
 * to the scene unpaused. Cancelling only takes the overlay away, and while it is shown every touch
 * stops at it. Each case shows it through showReminder, which leaves the scene its sole owner, and
 * uses settle to step enough frames for a scene change.
 */
#include "game/RemindLayer.h"

#include <gtest/gtest.h>

#include "game/ShoppingMall.h"
#include "kite/2d/Scene.h"
#include "kite/base/Director.h"
#include "tests/game/ShoppingMallFixture.h"

namespace {

class RemindLayerTest : public kite_test::ShoppingMallFixture {
protected:
    kite::Director* director() { return kite::Director::getInstance(); }
    kite::Scene* running() { return director()->getRunningScene(); }

    // Shown the way its creators show it, leaving the parent the only reference.
    void showReminder() {
        RemindLayer* reminder = RemindLayer::create();
        ASSERT_TRUE(reminder->init());
        running()->addChild(reminder, 100, "remindLayer");
        reminder->release();
    }
    // Looks for the reminder by name in the fixture's own scene.
    bool shown() { return scene->getChildByName("remindLayer") != nullptr; }
    bool inShop() {
        for (kite::Node* child : running()->getChildren()) {
            if (dynamic_cast<ShoppingMall*>(child)) {
                return true;
            }
        }
        return false;
    }
    // Enough frames for a scene change while the director runs at its paused rate.
    void settle() { frames(30); }
};

TEST_F(RemindLayerTest, ConfirmOpensTheShopAndLeavesThePauseToIt) {
    // Both passes run on the same fixture; the first pass ends back in the scene unpaused, so the
    // second starts from a clean state.
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        ASSERT_NO_FATAL_FAILURE(showReminder());
        if (paused) {
            director()->pause();
        }
        tapAt(screen().width / 2, screen().height * 0.5f);
        EXPECT_FALSE(shown());
        // Confirming itself leaves the pause as it was; only leaving the shop clears it.
        EXPECT_EQ(director()->isPaused(), paused);
        settle();
        EXPECT_TRUE(inShop());
        EXPECT_EQ(director()->isPaused(), paused);

        tapAt(screen().width * 0.9f, screen().height * 0.9f);
        settle();
        EXPECT_EQ(running(), scene);
        EXPECT_FALSE(director()->isPaused());
        EXPECT_FALSE(shown());
    }
}

TEST_F(RemindLayerTest, CancelOnlyTakesItAway) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        ASSERT_NO_FATAL_FAILURE(showReminder());
        if (paused) {
            director()->pause();
        }
        tapAt(screen().width / 2, screen().height * 0.4f);
        EXPECT_FALSE(shown());
        settle();
        EXPECT_EQ(running(), scene);
        EXPECT_EQ(director()->isPaused(), paused);
        // Resumes so that the next pass begins unpaused.
        director()->resume();
    }
}

TEST_F(RemindLayerTest, TakesEveryTouchFromTheLayersBelow) {
    int below = 0;
    addTouchCounter(scene, &below);
    tapAt(10, 10);
    ASSERT_EQ(below, 1);
    ASSERT_NO_FATAL_FAILURE(showReminder());
    const kite::Size size = screen();
    // Corners, the middle above the buttons and a point left of them all stop at the overlay.
    for (auto [x, y] : {std::pair{1.0f, 1.0f},
                        {size.width - 2, size.height - 2},
                        {size.width / 2, size.height * 0.6f},
                        {size.width * 0.1f, size.height * 0.45f}}) {
        tapAt(x, y);
    }
    // A drag from a corner that ends on the confirm button neither presses it nor reaches the
    // scene.
    touchAt(host::TouchPhase::Began, 5, 5);
    touchAt(host::TouchPhase::Moved, size.width / 2, size.height * 0.5f);
    touchAt(host::TouchPhase::Ended, size.width / 2, size.height * 0.5f);
    EXPECT_EQ(below, 1);
    EXPECT_TRUE(shown());
}

}  // namespace
