/*
 * Tests the alert that the level selection shows, driving the real game through the shopping-mall
 * fixture's taps, frame steps and database. The start item takes the alert away and only then
 * posts the "alertUI" custom event, leaving the saved progress and the stored level alone. The
 * back item takes the alert away, stores the nearest save point below the chosen level under
 * "comeInLevel" and moves to a new scene holding a GameScene. The alert keeps every touch from the
 * layers below it. On phone and tablet screens its pictures sit scaled about the window's middle
 * over a dimmed background.
 */
#include "game/AlertLayer.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/GameScene.h"
#include "kite/2d/Scene.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerCustom.h"
#include "kite/base/UserDefault.h"
#include "kite/platform/Image.h"
#include "tests/game/ShoppingMallFixture.h"
#include "tests/support/OwnProcess.h"

namespace {

using kite_test::Pixel;
using kite_test::Placement;

// The level selection's way of showing the alert: init, add under the name, then drop the
// creation reference, so the parent holds the only one.
kite::Node* showAlert(kite::Node* parent) {
    AlertLayer* alert = AlertLayer::create();
    EXPECT_TRUE(alert->init());
    parent->addChild(alert, 100, "alertLayer");
    alert->release();
    return alert;
}

// Adds helpers for finding the alert's menu items on screen and for taking a snapshot of the saved
// progress.
class AlertLayerTest : public kite_test::ShoppingMallFixture {
protected:
    kite::Director* director() { return kite::Director::getInstance(); }
    kite::Scene* running() { return director()->getRunningScene(); }

    // An item of the alert's menu, which is scaled about the window's middle.
    kite::Vec2 button(float yShare) {
        const kite::Size size = screen();
        // s is the window width over 640, and the item's height moves away from the middle by s
        // times its distance. For example, a 1280x720 window gives s=2, and yShare 0.56 gives 360
        // + (403.2 - 360) * 2 = 446.4; x is always the middle.
        const float s = size.width / 640;
        return {size.width / 2, size.height / 2 + (size.height * yShare - size.height / 2) * s};
    }
    // The start item sits at share 0.56 of the height and the back item below it at 0.46.
    void tapStart() { tapAt(button(0.56f).x, button(0.56f).y); }
    void tapBack() { tapAt(button(0.46f).x, button(0.46f).y); }

    // Puts every field of every row in User and Prop into one string, with a comma after each
    // field and a newline after each row, so comparing two snapshots catches any change in either
    // table.
    std::string savedProgress() {
        std::string all;
        for (const char* table : {"User", "Prop"}) {
            for (const auto& row : database().rows(std::string("select * from ") + table)) {
                for (const auto& text : row) {
                    all += text + ",";
                }
                all += "\n";
            }
        }
        return all;
    }
};

TEST_F(AlertLayerTest, StartPostsAlertUIOnceItHasLeftAndSpendsNothing) {
    // A level is stored first so the test can show that the start item leaves it untouched.
    kite::UserDefault::getInstance()->setIntegerForKey("comeInLevel", 5);
    kite::Scene* below = running();
    showAlert(below);
    const std::string before = savedProgress();
    std::vector<bool> stillShown;
    // The listener checks at the moment of posting whether the alert is still a child. Expecting
    // exactly {false} proves there is one post and that the removal came before it.
    auto* listener = director()->getEventDispatcher()->addCustomEventListener(
        "alertUI", [&](kite::EventCustom*) {
            stillShown.push_back(below->getChildByName("alertLayer") != nullptr);
        });
    tapStart();
    // One frame lets anything the tap scheduled happen before the checks run.
    frames(1);
    // The listener is removed before the checks, so no later post can append, and the lambda's
    // references to locals do not outlive them.
    director()->getEventDispatcher()->removeEventListener(listener);
    EXPECT_EQ(stillShown, std::vector<bool>{false});
    EXPECT_EQ(savedProgress(), before);
    EXPECT_EQ(kite::UserDefault::getInstance()->getIntegerForKey("comeInLevel"), 5);
    // The same scene still runs and the director is not paused: start changes neither.
    EXPECT_EQ(running(), below);
    EXPECT_FALSE(director()->isPaused());
}

// Each case marks exactly the listed levels as save points and expects the level that back stores.
TEST_F(AlertLayerTest, BackGoesToTheNearestSavePointBelowTheLevel) {
    struct Case {
        std::string savePoints;  // the levels whose isFile is true
        int tapped;
        int start;
    };
    // The nearest save point is strictly below the level. With 1,10,19, level 12 and level 19 both
    // give 10, and level 10 itself gives 1. The order in the list does not matter, so 1,10,19,15
    // sends 17 to 15.
    const Case cases[] = {
        {"1,10,19", 12, 10},
        {"1,10,19", 11, 10},
        {"1,10,19", 18, 10},
        {"1,10,19", 19, 10},
        {"1,10,19", 10, 1},
        {"1,10,19", 9, 1},
        {"1,10,19", 2, 1},
        {"1,10,19", 20, 19},
        {"1,10,19", 36, 19},
        // No row above the last level, so no save point there.
        {"1,10,19", 45, 19},
        {"1,10,19,15", 17, 15},
        {"1,10,19,15", 15, 10},
        // No save point before the level: level 1, which is never asked.
        {"36", 36, 1},
        {"", 30, 1},
        {"1,10,19", 1, 1},
        {"1,10,19", 0, 1},
        // Stray stored levels.
        {"1,10,19", INT_MAX, 19},
        {"1,10,19", INT_MIN, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("save points " + c.savePoints + ", level " + std::to_string(c.tapped));
        // The IN test makes isFile true only on the listed levels. SQLite accepts an empty list,
        // so the "" case clears every row.
        database().rows("update User set isFile=(level in (" + c.savePoints + "))");
        kite::UserDefault::getInstance()->setIntegerForKey("comeInLevel", c.tapped);
        kite::Scene* below = running();
        // Each case shows a fresh alert over whatever scene is running now, since the previous
        // case replaced it.
        showAlert(below);
        const std::string before = savedProgress();
        tapBack();
        // The alert leaves on the tap itself, before any frame is stepped.
        EXPECT_EQ(below->getChildByName("alertLayer"), nullptr);
        frames(1);
        EXPECT_EQ(kite::UserDefault::getInstance()->getIntegerForKey("comeInLevel"), c.start);
        EXPECT_EQ(savedProgress(), before);
        // ASSERT stops the test here, because the checks and cases that follow need a new running
        // scene.
        ASSERT_NE(running(), below);
        bool playing = false;
        // The new scene counts as playing once any of its children is a GameScene.
        for (kite::Node* child : running()->getChildren()) {
            playing = playing || dynamic_cast<GameScene*>(child) != nullptr;
        }
        EXPECT_TRUE(playing);
    }
}

TEST_F(AlertLayerTest, TakesEveryTouchFromTheLayersBelow) {
    int below = 0;
    // A tap at (10, 10) must reach the scene before the alert exists, which proves the counter
    // works.
    kite_test::ShoppingMallFixture::addTouchCounter(running(), &below);
    tapAt(10, 10);
    ASSERT_EQ(below, 1);
    showAlert(running());
    const kite::Size size = screen();
    // The points are both corners, the spot of the useFile picture at 0.15 of the height, and the
    // left middle; none of these taps may reach the counter.
    for (auto [x, y] : {std::pair{1.0f, 1.0f},
                        {size.width - 2, size.height - 2},
                        {size.width / 2, size.height * 0.15f},
                        {size.width * 0.1f, size.height / 2}}) {
        tapAt(x, y);
    }
    // Begun on the start button and ended off it: nothing starts.
    int posted = 0;
    auto* listener = kite::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "alertUI", [&](kite::EventCustom*) { ++posted; });
    // The touch begins on the start item, then moves and ends at (5, 5), away from every item.
    touchAt(host::TouchPhase::Began, button(0.56f).x, button(0.56f).y);
    touchAt(host::TouchPhase::Moved, 5, 5);
    touchAt(host::TouchPhase::Ended, 5, 5);
    kite::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    EXPECT_EQ(below, 1);
    EXPECT_EQ(posted, 0);
    // The alert is still shown, because neither the stray taps nor the touch that slid off removed
    // it.
    EXPECT_NE(running()->getChildByName("alertLayer"), nullptr);
}

class AlertLayerScreensTest : public kite_test::ShoppingMallScreenFixture {
protected:
    // Places the picture at (x, y) with the same width-over-640 scale on both axes and answers
    // shownShare for it.
    double shown(const char* file, float x, float y) {
        const float s = screen().width / 640;
        return shownShare(file, Placement{{x, y}, s, s, {}});
    }
    // The dimming picture's first pixel laid over white.
    Pixel dimmedWhite() {
        // The deleter calls release instead of delete, so the image is freed through its own
        // reference count.
        std::unique_ptr<kite::Image, void (*)(kite::Image*)> image(
            new kite::Image(), [](kite::Image* i) { i->release(); });
        EXPECT_TRUE(image->initWithImageFile("guoguan/blackBG.png"));
        const unsigned char* p = image->getData();
        // Blends the first pixel over white. For example, alpha byte 128 with a straight colour of
        // 0 gives 0 + 255 * (1 - 128/255) + 0.5 = 127.5, which becomes 127. A premultiplied
        // channel already holds colour times alpha, so it is used as it is.
        const float alpha = p[3] / 255.0f;
        auto channel = [&](int c) {
            const float colour = image->hasPremultipliedAlpha() ? p[c] : p[c] * alpha;
            return static_cast<uint8_t>(colour + 255 * (1 - alpha) + 0.5f);
        };
        // Alpha is set to 0 here, and only r, g and b are compared below.
        return Pixel{channel(0), channel(1), channel(2), 0};
    }
};

TEST_P(AlertLayerScreensTest, AlertScreens) {
    // When OwnProcess::onScreen answers false for this screen, the test ends with nothing checked.
    if (!kite_test::OwnProcess::onScreen(GetParam())) {
        return;
    }
    int below = 0;
    addTouchCounter(kite::Director::getInstance()->getRunningScene(), &below);
    showAlert(kite::Director::getInstance()->getRunningScene());
    grabFrame("alert");
    const kite::Size size = screen();
    const float s = size.width / 640;
    const float middle = size.height / 2;
    // The useFile picture is expected at 0.15 of the height without the about-the-middle scaling
    // that the menu items get.
    EXPECT_GT(shown("alertlayer/useFile.png", size.width / 2, size.height * 0.15f), 0.9);
    EXPECT_GT(shown("alertlayer/startBtn.png", size.width / 2,
                    middle + (size.height * 0.56f - middle) * s),
              0.9);
    EXPECT_GT(shown("alertlayer/backLastFile.png", size.width / 2,
                    middle + (size.height * 0.46f - middle) * s),
              0.9);
    // With s of 1 (a width of 640) the scaled and unscaled spots are the same, so the negative
    // check runs only on other widths.
    if (s != 1) {
        // Not where the items alone would put them.
        EXPECT_LT(shown("alertlayer/startBtn.png", size.width / 2, size.height * 0.56f), 0.5);
    }
    const Pixel dim = dimmedWhite();
    // These points are away from the pictures, and each channel must be within 3 of the dimming
    // picture over white.
    for (auto [x, y] : {std::pair{1, 1},
                        {int(size.width) - 2, int(size.height) - 2},
                        {int(size.width) / 2, int(size.height * 0.3f)}}) {
        const Pixel at = grabbed(x, y);
        EXPECT_NEAR(at.r, dim.r, 3) << x << "," << y;
        EXPECT_NEAR(at.g, dim.g, 3) << x << "," << y;
        EXPECT_NEAR(at.b, dim.b, 3) << x << "," << y;
    }
}

// Runs the screen test once for each screen, naming each run after its parameter.
INSTANTIATE_TEST_SUITE_P(Screens, AlertLayerScreensTest, ::testing::Values("phone", "tablet"),
                         [](const auto& test) { return std::string(test.param); });

}  // namespace
