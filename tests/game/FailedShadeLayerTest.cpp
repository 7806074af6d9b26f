// The failure overlay in the headless application: restarts that are free, paid or refused
// for want of a prop, the way back to the level grid, what each writes to the saved progress
// (read back with SQLite), and its pictures on both screens.

#include "game/FailedShadeLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/RemindLayer.h"
#include "tests/game/ShadeLayerFixture.h"
#include "tests/support/OwnProcess.h"

namespace {

using kite_test::Pixel;

const Pixel kUnlit{172, 160, 196, 255};
const Pixel kPanelBlue{36, 112, 170, 255};
const Pixel kRestartFlag{234, 67, 74, 255};
const Pixel kRestartFreeBlue{121, 187, 236, 255};
const Pixel kLevelsOrange{255, 143, 48, 255};
const Pixel kNotice{255, 246, 222, 255};
// "shibai/blackBG.png"'s (16, 20, 52) at 170 / 255 over the clear black.
const Pixel kDim{11, 13, 35, 170};

// The saved-progress query for one level's isFile column, which is the column a save point is read
// from.
std::string isFile(int level) {
    return "select isFile from User where level=" + std::to_string(level);
}
const char* const kFileProp = "select fileProp from Prop";

class FailedShadeLayerTest : public kite_test::OverlayFixture {
protected:
    // Stores the prop count and the current level, then builds the overlay. The level must be set
    // first because the overlay's pictures depend on it when it is built, as the screen tests
    // show. The count can still be changed before a press, because the press reads it then.
    FailedShadeLayer* showFor(int level, int fileProps) {
        store("update Prop set fileProp=" + std::to_string(fileProps));
        setDefault("cLevel", level);
        return show<FailedShadeLayer>(100, "failedLayer");
    }
    // The buttons on the phone, where the menu's scale is 1.
    void pressRestart() { tap(320, 0.46f * kHeight); }
    // The restart and levels buttons sit at 0.46 and 0.38 of the height, the same points the
    // screen tests sample through inScaledMenu.
    void pressLevels() { tap(320, 0.38f * kHeight); }
    // The press hides the overlay at once, but the overlay is freed only after the next frame. So
    // freed is false before frames(1) and true after it.
    void expectGoneAfterTheFrame() {
        EXPECT_FALSE(overlayShown());
        EXPECT_FALSE(overlayFreed);
        frames(1);
        EXPECT_TRUE(overlayFreed);
    }
};

// In the fixture data, level 10 is a save point and level 5 is not.
TEST_F(FailedShadeLayerTest, RestartAtASavePointIsFree) {
    showFor(10, 3);
    pressRestart();
    // The posted record captures the state at dispatch. The overlay has already hidden itself and
    // resumed the director before failedUI goes out.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "failedUI");
    EXPECT_EQ(posted[0].data, "");
    EXPECT_FALSE(posted[0].overlayShown);
    EXPECT_FALSE(posted[0].directorPaused);
    EXPECT_EQ(stored(kFileProp), "3");
    expectGoneAfterTheFrame();
    // The tap stopped at the overlay and never reached the play layer underneath.
    EXPECT_EQ(play->touches, 0);
}

TEST_F(FailedShadeLayerTest, RestartElsewhereSpendsAPropAndMakesTheLevelASavePoint) {
    showFor(5, 3);
    std::string propsWhenPosted;
    std::string isFileWhenPosted;
    // The listener reads the database when failedUI is dispatched. This proves both writes are
    // done before the post, not after it.
    kite::EventDispatcher* dispatcher = director()->getEventDispatcher();
    kite::EventListenerCustom* writes =
        dispatcher->addCustomEventListener("failedUI", [&](kite::EventCustom*) {
            propsWhenPosted = stored(kFileProp);
            isFileWhenPosted = stored(isFile(5));
        });
    pressRestart();
    // Removed before the locals it captures by reference leave scope.
    dispatcher->removeEventListener(writes);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "failedUI");
    EXPECT_FALSE(posted[0].directorPaused);
    EXPECT_EQ(propsWhenPosted, "2");
    EXPECT_EQ(isFileWhenPosted, "1");
    // Only the current level becomes a save point, and the next level is left as it was.
    EXPECT_EQ(stored(isFile(6)), "false");
    expectGoneAfterTheFrame();
}

// Whatever count the file holds, the restart spends from a count within 0..999999999; below
// one there is nothing to spend, and the reminder shows.
TEST_F(FailedShadeLayerTest, RestartSpendsFromACountInRange) {
    // The count is clamped into 0..999999999 before spending. A stored 99999999999 becomes
    // 999999999 and then 999999998 once one prop is spent. -2147483648 and the text '-99999999999'
    // count as below one, so nothing is spent and the file keeps its value.
    const struct {
        const char* stored;
        const char* after;
        bool spent;
    } cases[] = {{"99999999999", "999999998", true},
                 {"-2147483648", "-2147483648", false},
                 {"'-99999999999'", "-99999999999", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Resets level 5 so that every case starts at a level that is not a save point.
        store("update User set isFile='false' where level=5");
        showFor(5, 0);
        // Overwrites the count after the overlay is built, since the restart reads it only when
        // pressed.
        store(std::string("update Prop set fileProp=") + c.stored);
        pressRestart();
        EXPECT_EQ(stored(kFileProp), c.after);
        EXPECT_EQ(posted.size(), c.spent ? 1u : 0u);
        EXPECT_EQ(overlayShown(), !c.spent);
        // Clears the overlay, the pause and the posts a case leaves behind, so the next case
        // starts clean.
        play->removeAllChildren();
        director()->resume();
        posted.clear();
    }
}

// The prop is spent only together with the save point it buys.
TEST_F(FailedShadeLayerTest, ASavePointThatCannotBeSavedSpendsNoProp) {
    // The trigger aborts every update of isFile. The save point can then never be written, and the
    // test checks that the prop count stays at 3 with it.
    store(
        "create trigger refuse before update of isFile on User begin select raise(abort, "
        "'refused'); end");
    showFor(5, 3);
    pressRestart();
    // The log carries the trigger's message after the failed write.
    EXPECT_TRUE(log->contains("错误原因:refused"));
    EXPECT_EQ(stored(kFileProp), "3");
    EXPECT_EQ(stored(isFile(5)), "false");
}

// A second press while a reminder already shows adds no second one. The game stays paused and
// nothing is posted or written.
TEST_F(FailedShadeLayerTest, RestartWithoutPropsShowsOneReminderAndStaysPaused) {
    FailedShadeLayer* overlay = showFor(5, 0);
    pressRestart();
    pressRestart();
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(director()->isPaused());
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(stored(kFileProp), "0");
    EXPECT_EQ(stored(isFile(5)), "false");
    kite::Node* reminder = overlay->getChildByName("remindLayer");
    ASSERT_NE(reminder, nullptr);
    EXPECT_NE(dynamic_cast<RemindLayer*>(reminder), nullptr);
    EXPECT_EQ(reminder->getLocalZOrder(), 100);
    int reminders = 0;
    for (kite::Node* child : overlay->getChildren()) {
        reminders += child->getName() == "remindLayer";
    }
    EXPECT_EQ(reminders, 1);

    // Cancelled, the reminder leaves; a new restart with still no prop brings a new one.
    reminder->removeFromParent();
    // Once the reminder is gone, the same press adds a fresh one.
    pressRestart();
    EXPECT_NE(overlay->getChildByName("remindLayer"), nullptr);
    EXPECT_TRUE(director()->isPaused());
    EXPECT_EQ(play->touches, 0);
}

// comeInLevel is 12 and cLevel is 14. Going back marks the level last entered from the grid,
// leaves the current one alone and spends no prop.
TEST_F(FailedShadeLayerTest, BackToTheGridMakesTheLevelLastEnteredASavePoint) {
    setDefault("comeInLevel", 12);
    showFor(14, 3);
    pressLevels();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "backSelectLevel");
    EXPECT_FALSE(posted[0].overlayShown);
    EXPECT_FALSE(posted[0].directorPaused);
    EXPECT_EQ(stored(isFile(12)), "1");
    EXPECT_EQ(stored(isFile(14)), "false");
    EXPECT_EQ(stored(kFileProp), "3");
    expectGoneAfterTheFrame();
}

// The three taps land on a corner, on the panel at 0.76 of the height, and beside the restart
// button. None of them reaches a button or the play layer.
TEST_F(FailedShadeLayerTest, EveryTouchStopsAtTheOverlay) {
    showFor(5, 3);
    tap(40, 40);
    tap(320, 0.76f * kHeight);
    tap(600, 0.46f * kHeight);
    EXPECT_EQ(play->touches, 0);
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(overlayShown());
    EXPECT_TRUE(director()->isPaused());
}

class FailedShadeLayerScreens : public kite_test::OverlayScreens {
protected:
    // The pixels that tell the overlay's pictures apart, for a level that is or is not a save
    // point.
    std::vector<Pixel> pictures(int level) {
        // Each entry is one screen point, and the order fixes the indices the tests read. Index 0
        // is the panel, 1 to 3 are the stars, 4 is the restart button, 5 is the levels button and
        // 6 is the cost notice.
        setDefault("cLevel", level);
        show<FailedShadeLayer>(100, "failedLayer");
        const float s = scale();
        const float w = director()->getVisibleSize().width;
        const float h = director()->getVisibleSize().height;
        return drawnPixels({
            kite_test::texelAt(w / 2, 0.76f * h, 460, 130, 30, 65, s),
            at(0.3f, 1 / 1.7f),
            at(0.5f, 1 / 1.6f),
            at(0.7f, 1 / 1.7f),
            kite_test::texelAt(w / 2, inScaledMenu(0.46f), 280, 72, 196, 25, s),
            kite_test::texelAt(w / 2, inScaledMenu(0.38f), 280, 72, 20, 36, s),
            kite_test::texelAt(w / 2, 0.15f * h, 500, 48, 20, 24, 0.7f * s),
        });
    }

    // The rows of the dimmed background between the cost notice and the "Levels" button above
    // it, up the screen's middle, where the pill-shaped button reaches lowest.
    int rowsBetweenTheNoticeAndTheLevelsButton() {
        // Samples every row from 0.15 of the height up to the levels button's centre. The first
        // run of dim pixels is the gap, and its length is returned. If no dim pixel is found, the
        // notice and the button touch and the result is 0. If the dim run reaches the top row, no
        // button was found.
        const int x = static_cast<int>(director()->getVisibleSize().width / 2);
        const int from = static_cast<int>(0.15f * director()->getVisibleSize().height);
        const int to = static_cast<int>(inScaledMenu(0.38f));
        std::vector<std::pair<int, int>> column;
        for (int y = from; y <= to; ++y) {
            column.emplace_back(x, y);
        }
        const std::vector<Pixel> drawn = drawnPixels(column);
        const auto dim = [](const Pixel& p) { return kite_test::near(p, kDim, 3); };
        const auto gapStart = std::find_if(drawn.begin(), drawn.end(), dim);
        if (gapStart == drawn.end()) {
            return 0;  // the notice runs into the button
        }
        const auto gapEnd = std::find_if_not(gapStart, drawn.end(), dim);
        EXPECT_NE(gapEnd, drawn.end()) << "no button above the notice";
        return static_cast<int>(gapEnd - gapStart);
    }
};

TEST_P(FailedShadeLayerScreens, FailureShowsThePriceOfARestartScreens) {
    // Runs only in the process drawing that screen, and returns silently elsewhere.
    if (!kite_test::OwnProcess::onScreen(GetParam())) {
        return;
    }
    const std::vector<Pixel> drawn = pictures(5);
    EXPECT_TRUE(kite_test::near(drawn[0], kPanelBlue)) << drawn[0];
    for (int star = 1; star <= 3; ++star) {
        EXPECT_TRUE(kite_test::near(drawn[star], kUnlit)) << star << " " << drawn[star];
    }
    EXPECT_TRUE(kite_test::near(drawn[4], kRestartFlag, 10)) << drawn[4];
    EXPECT_TRUE(kite_test::near(drawn[5], kLevelsOrange)) << drawn[5];
    EXPECT_TRUE(kite_test::near(drawn[6], kNotice)) << drawn[6];
    // At least 8 rows of dim background must separate the notice from the button.
    EXPECT_GE(rowsBetweenTheNoticeAndTheLevelsButton(), 8);
    screenshot("overlay-failed");
}

TEST_P(FailedShadeLayerScreens, FailureAtASavePointShowsAFreeRestartScreens) {
    if (!kite_test::OwnProcess::onScreen(GetParam())) {
        return;
    }
    const std::vector<Pixel> drawn = pictures(10);
    EXPECT_TRUE(kite_test::near(drawn[4], kRestartFreeBlue, 10)) << drawn[4];
    // At a save point the notice's spot shows only the dim background.
    EXPECT_TRUE(kite_test::near(drawn[6], kDim, 3)) << drawn[6];
    screenshot("overlay-failed-savepoint");
}

// Names each instance after its screen, so the test names end in phone or tablet.
INSTANTIATE_TEST_SUITE_P(Screens, FailedShadeLayerScreens, testing::Values("phone", "tablet"),
                         [](const auto& test) { return std::string(test.param); });

}  // namespace
