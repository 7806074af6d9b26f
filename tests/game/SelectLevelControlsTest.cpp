/*
 * Drives the level selection scene through the fixture's finger, key and frame helpers, then reads
 * back what the scene did: turning pages by swipe and arrow, entering levels, spending props,
 * refreshing the prop counters, coping with a locked database and quitting on the back key. Each
 * test starts from the fixture's fresh database with 'comeInLevel' 0 and opens a scene with
 * open(). Results are read through the layer's children, the director's running scene, UserDefault
 * and direct DataUtil queries. Page positions are compared through pageOffset. settle() follows
 * any input that starts a scroll, so the offset has come to rest before it is read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "game/DataUtil.h"
#include "game/GameScene.h"
#include "game/SelectLevel.h"
#include "game/ShoppingMall.h"
#include "host/DefaultsStore.h"
#include "kite/2d/LabelAtlas.h"
#include "kite/2d/MenuItemToggle.h"
#include "kite/2d/Scene.h"
#include "kite/2d/TransitionFade.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/UserDefault.h"
#include "kite/platform/FileUtils.h"
#include "tests/game/SelectLevelFixture.h"
#include "tests/game/SqliteFile.h"

namespace kite_test {
namespace {

using kite::Vec2;

kite::Director* director() {
    return kite::Director::getInstance();
}

// True when any direct child of the running scene has the type Layer, and false when there is no
// running scene; after a few frames it tells which scene a press has led to.
template <typename Layer>
bool runningSceneHolds() {
    kite::Scene* running = director()->getRunningScene();
    if (!running) {
        return false;
    }
    for (kite::Node* child : running->getChildren()) {
        if (dynamic_cast<Layer*>(child)) {
            return true;
        }
    }
    return false;
}

// Joins the strings of the layer's direct LabelAtlas children in child order, each followed by a
// space, so three counters read like ":10 :10 :10 ".
std::string counters(SelectLevel* layer) {
    std::string text;
    for (kite::Node* child : layer->getChildren()) {
        if (auto* label = dynamic_cast<kite::LabelAtlas*>(child)) {
            text += label->getString() + " ";
        }
    }
    return text;
}

// The User row of the level as a ValueMap; the number is pasted straight into the SQL text.
kite::ValueMap userRow(int level) {
    return DataUtil::getRowMap("select * from User where level=" + std::to_string(level));
}

// The fileProp column of the Prop row, which these tests treat as the count of save-point props;
// the fresh file gives 10.
int saveProps() {
    return DataUtil::getRowMap("select * from Prop ")["fileProp"].asInt();
}

class PagingTest : public SelectLevelFixture {
protected:
    SelectLevel* openOnPage(int page) {
        // The layer opens on the page that holds 'comeInLevel', so 9 * page + 1 (1, 10, 19, 28 or
        // 37) is the first cell of the wanted page.
        kite::UserDefault::getInstance()->setIntegerForKey("comeInLevel", 9 * page + 1);
        return open();
    }
    Vec2 offset(SelectLevel* layer) { return pager(layer)->getContentOffset(); }
    // A row clear of every button: below the grid, above the bottom menu.
    float freeRow() const { return 0.25f * h(); }
    // The arrows share a parent with bottom item 0, so they are looked up by tag in that menu.
    kite::MenuItemImage* arrow(SelectLevel* layer, int tag) {
        return dynamic_cast<kite::MenuItemImage*>(
            bottomItem(layer, 0)->getParent()->getChildByTag(tag));
    }
};

// Each row gives the starting page, the horizontal drag in points and the page expected once
// settled. Drags just under 20 points leave the page alone, drags just over turn it by one, and a
// leftward drag (negative dx) moves forward. Page 0 cannot go back and page 4 cannot go forward,
// so those drags keep the page.
TEST_F(PagingTest, SwipesOfTwentyPointsTurnThePageWithinTheFivePages) {
    const struct {
        int page;
        float dx;
        int expected;
        // 20 points as the scene measures them, with room for the float error of the conversion
        // from the view.
    } swipes[] = {{1, -19.9f, 1}, {1, 19.9f, 1}, {1, -20.01f, 2}, {1, 20.01f, 0},
                  {0, 50, 0},     {0, -50, 1},   {4, -50, 4},     {4, 50, 3}};
    for (const auto& s : swipes) {
        SCOPED_TRACE("page " + std::to_string(s.page) + " dx " + std::to_string(s.dx));
        SelectLevel* layer = openOnPage(s.page);
        ASSERT_NE(layer, nullptr);
        // freeRow keeps the touch off every button, so the pager takes it rather than a menu.
        swipe(320, freeRow(), 320 + s.dx);
        settle();
        EXPECT_EQ(offset(layer), pageOffset(s.expected));
    }
}

// On a middle page the offset follows the finger before the lift. At either end a drag past the
// end leaves the offset at rest, and only the arrow that points off that end is hidden.
TEST_F(PagingTest, MiddlePagesFollowTheFingerAndTheEndPagesHideTheirArrow) {
    SelectLevel* layer = openOnPage(2);
    finger(host::TouchPhase::Began, 300, freeRow());
    finger(host::TouchPhase::Moved, 260, freeRow());
    // The drag was 40 points to the left; the tolerance covers the float error of the view
    // conversion.
    EXPECT_NEAR(offset(layer).x, pageOffset(2).x - 40, 0.01f);
    finger(host::TouchPhase::Ended, 260, freeRow());

    layer = openOnPage(0);
    finger(host::TouchPhase::Began, 300, freeRow());
    finger(host::TouchPhase::Moved, 350, freeRow());
    EXPECT_EQ(offset(layer), pageOffset(0));
    EXPECT_FALSE(arrow(layer, SelectLevel::kLeftArrowTag)->isVisible());
    EXPECT_TRUE(arrow(layer, SelectLevel::kRightArrowTag)->isVisible());
    finger(host::TouchPhase::Ended, 350, freeRow());

    layer = openOnPage(4);
    finger(host::TouchPhase::Began, 300, freeRow());
    finger(host::TouchPhase::Moved, 250, freeRow());
    EXPECT_EQ(offset(layer), pageOffset(4));
    EXPECT_TRUE(arrow(layer, SelectLevel::kLeftArrowTag)->isVisible());
    EXPECT_FALSE(arrow(layer, SelectLevel::kRightArrowTag)->isVisible());
    finger(host::TouchPhase::Ended, 250, freeRow());
}

// The first swipe starts a scroll toward page 2. After 5 frames the asserts show it is between
// pages, and a second drag must neither move nor redirect it.
TEST_F(PagingTest, TouchesWhileThePagerIsBetweenPagesAreRefused) {
    SelectLevel* layer = openOnPage(1);
    swipe(300, freeRow(), 200);
    frames(5);
    const Vec2 during = offset(layer);
    ASSERT_FALSE(during == pageOffset(1));
    ASSERT_FALSE(during == pageOffset(2));
    // Moving this touch would set the offset at once if it were claimed.
    finger(host::TouchPhase::Began, 300, freeRow());
    finger(host::TouchPhase::Moved, 500, freeRow());
    finger(host::TouchPhase::Ended, 500, freeRow());
    settle();
    // Had the second touch been claimed, its 200-point rightward drag would have pulled the pager
    // back; ending on page 2 shows it was refused.
    EXPECT_EQ(offset(layer), pageOffset(2));
}

TEST_F(PagingTest, ASwipeThatStartsOnALevelButtonDoesNotPage) {
    SelectLevel* layer = openOnPage(1);
    // Buttons are in creation order, so index 9 is level 10, the first cell of page 1.
    kite::MenuItemImage* button = levelButtons(layer)[9];  // level 10, locked
    const Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
    swipe(at.x, at.y, at.x - 200);
    settle();
    EXPECT_EQ(offset(layer), pageOffset(1));
}

TEST_F(PagingTest, ArrowsTurnPagesAndHideOnlyWhenPressedAtTheirOwnEnd) {
    SelectLevel* layer = openOnPage(1);
    kite::MenuItemImage* left = arrow(layer, SelectLevel::kLeftArrowTag);
    kite::MenuItemImage* right = arrow(layer, SelectLevel::kRightArrowTag);
    ASSERT_TRUE(left && right);
    // Each arrow stands 5% of the width in from its edge, inset by half its own width, at
    // mid-height.
    const Vec2 leftAt(0.05f * w() + left->getContentSize().width / 2, h() / 2);
    const Vec2 rightAt(0.95f * w() - right->getContentSize().width / 2, h() / 2);
    EXPECT_EQ(left->getPosition(), leftAt);
    EXPECT_EQ(right->getPosition(), rightAt);

    const struct {
        Vec2 at;
        int page;
        bool leftShown, rightShown;
    } presses[] = {{leftAt, 0, true, true},  {leftAt, 0, false, true}, {rightAt, 1, true, true},
                   {rightAt, 2, true, true}, {rightAt, 3, true, true}, {rightAt, 4, true, true},
                   {rightAt, 4, true, false}};
    // Starting on page 1: the first left press goes to page 0 with both arrows shown, and a second
    // left press there hides the left arrow without moving. Each right press then turns one page
    // and shows the left arrow again, up to page 4, where one more press hides the right arrow.
    for (const auto& p : presses) {
        press(p.at.x, p.at.y);
        settle();
        EXPECT_EQ(offset(layer), pageOffset(p.page));
        EXPECT_EQ(left->isVisible(), p.leftShown);
        EXPECT_EQ(right->isVisible(), p.rightShown);
    }
}

// The second press is handled 6 frames in, while the first scroll is still running, and the pager
// still ends exactly on page 2.
TEST_F(PagingTest, TwoQuickArrowPressesEndExactlyTwoPagesOn) {
    SelectLevel* layer = openOnPage(0);
    kite::MenuItemImage* right = arrow(layer, SelectLevel::kRightArrowTag);
    pressNode(right);
    frames(6);
    pressNode(right);
    settle();
    EXPECT_EQ(offset(layer), pageOffset(2));
}

class LevelEntryTest : public SelectLevelFixture {
protected:
    // levelButtons keeps creation order, so level n is at index n - 1.
    void pressLevel(SelectLevel* layer, int level) { pressNode(levelButtons(layer)[level - 1]); }
    // Dispatches the 'alertUI' custom event, which the tests below use as the confirmation of the
    // level's question.
    static void confirmAlert() { director()->getEventDispatcher()->dispatchCustomEvent("alertUI"); }
};

// Level 2 is locked in the fresh file. With the director paused, pressing it resumes the director
// and stores 2 as 'comeInLevel', but the selection layer keeps running and no 'alertLayer' is
// added.
TEST_F(LevelEntryTest, ALockedLevelOnlyResumesAndIsRemembered) {
    SelectLevel* layer = open();
    director()->pause();
    pressLevel(layer, 2);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(kite::UserDefault::getInstance()->getIntegerForKey("comeInLevel"), 2);
    frames(2);
    EXPECT_EQ(runningSelectLevel(), layer);
    EXPECT_EQ(layer->getChildByName("alertLayer"), nullptr);
}

// Level 1 is a save point in the fresh file, so pressing it leads to a GameScene with no question,
// and the prop count stays at 10.
TEST_F(LevelEntryTest, ASavePointLevelStartsPlayAtOnce) {
    pressLevel(open(), 1);
    frames(2);
    EXPECT_TRUE(runningSceneHolds<GameScene>());
    EXPECT_EQ(kite::UserDefault::getInstance()->getIntegerForKey("comeInLevel"), 1);
    EXPECT_EQ(saveProps(), 10);
}

// updateSuoData(false, 2) makes level 2 enterable without making it a save point, so pressing it
// adds an alert at z-order 100. Confirming takes the props from 3 to 2, sets isFile on the row,
// switches the button's picture and enters the game.
TEST_F(LevelEntryTest, ConfirmingTheQuestionSpendsAPropAndMakesTheLevelASavePoint) {
    DataUtil::updateSuoData(false, 2);
    DataUtil::updatePropData("fileProp", 3);
    SelectLevel* layer = open();
    pressLevel(layer, 2);
    kite::Node* alert = layer->getChildByName("alertLayer");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getLocalZOrder(), 100);

    confirmAlert();
    EXPECT_EQ(saveProps(), 2);
    EXPECT_TRUE(userRow(2)["isFile"].asBool());
    EXPECT_TRUE(shows(levelButtons(layer)[1], "selectlevel/fileLevelButton.png"));
    frames(2);
    EXPECT_TRUE(runningSceneHolds<GameScene>());
}

// The prop is spent only together with the save point it buys.
TEST_F(LevelEntryTest, ASavePointThatCannotBeSavedSpendsNoProp) {
    // The trigger makes any update of isFile abort with 'refused', and the logged error must carry
    // that text. The prop count stays at the fresh 10 and isFile stays false. The trigger is
    // dropped before the checks are read.
    DataUtil::updateSuoData(false, 2);
    DataUtil::insertData(
        "create trigger refuse before update of isFile on User begin select raise(abort, "
        "'refused'); end");
    SelectLevel* layer = open();
    pressLevel(layer, 2);
    confirmAlert();
    DataUtil::insertData("drop trigger refuse");
    EXPECT_TRUE(log->contains("错误原因:refused"));
    EXPECT_EQ(saveProps(), 10);
    EXPECT_FALSE(userRow(2)["isFile"].asBool());
}

// With no props left, two confirmations add only one 'remindLayer', at z-order 100. The level
// stays unsaved, its button keeps weiJiesuo.png and the selection layer keeps running.
TEST_F(LevelEntryTest, WithNoPropLeftTheReminderShowsOnceAndTheLevelIsNotEntered) {
    DataUtil::updateSuoData(false, 2);
    DataUtil::updatePropData("fileProp", 0);
    SelectLevel* layer = open();
    pressLevel(layer, 2);
    confirmAlert();
    confirmAlert();
    frames(2);
    EXPECT_EQ(runningSelectLevel(), layer);
    int reminders = 0;
    for (kite::Node* child : layer->getChildren()) {
        reminders += child->getName() == "remindLayer";
    }
    EXPECT_EQ(reminders, 1);
    EXPECT_EQ(layer->getChildByName("remindLayer")->getLocalZOrder(), 100);
    EXPECT_FALSE(userRow(2)["isFile"].asBool());
    EXPECT_TRUE(shows(levelButtons(layer)[1], "selectlevel/weiJiesuo.png"));

    // Once both overlays are gone, the level asks again.
    layer->removeChildByName("remindLayer");
    layer->removeChildByName("alertLayer");
    pressLevel(layer, 2);
    EXPECT_NE(layer->getChildByName("alertLayer"), nullptr);
}

// 'comeInLevel' 5 with no button pressed: confirming still spends one prop (10 to 9), marks level
// 5 as a save point and enters the game, so the level confirmed is the one stored in
// 'comeInLevel'.
TEST_F(LevelEntryTest, AnAlertWithNoButtonWaitingStillEntersTheLevel) {
    kite::UserDefault::getInstance()->setIntegerForKey("comeInLevel", 5);
    open();
    confirmAlert();
    EXPECT_EQ(saveProps(), 9);
    EXPECT_TRUE(userRow(5)["isFile"].asBool());
    frames(2);
    EXPECT_TRUE(runningSceneHolds<GameScene>());
}

class ControlsTest : public SelectLevelFixture {};

// The shop button, bottom item 2, logs its message, pauses the director and leads to a
// ShoppingMall scene. The test then does the shop's part by hand (new counts, the 'shopUI' event,
// resume and pop). Both the old layer and a newly opened one must show the new counts.
TEST_F(ControlsTest, CountersShowThePropsAndRefreshWhenTheShopCloses) {
    SelectLevel* layer = open();
    EXPECT_EQ(counters(layer), ":10 :10 :10 ");

    pressNode(bottomItem(layer, 2));
    EXPECT_TRUE(log->contains("存档设置"));
    EXPECT_TRUE(director()->isPaused());
    frames(2);
    EXPECT_TRUE(runningSceneHolds<ShoppingMall>());

    // What the shop does as it closes.
    DataUtil::updatePropData("fileProp", 13);
    DataUtil::updatePropData("helpProp", 4);
    DataUtil::updatePropData("circleProp", 25);
    director()->getEventDispatcher()->dispatchCustomEvent("shopUI");
    director()->resume();
    director()->popScene();
    frames(2);
    EXPECT_EQ(runningSelectLevel(), layer);
    EXPECT_EQ(counters(layer), ":13 :4 :25 ");
    EXPECT_EQ(counters(open()), ":13 :4 :25 ");
}

// The minimum int and a text holding a large negative number both show 0, and a value beyond int
// range shows 999999999, so displayed counts stay within 0..999999999.
TEST_F(ControlsTest, CountersShowCountsFromTheFileInRange) {
    DataUtil::insertData(
        "update Prop set fileProp=-2147483648, helpProp='-99999999999', circleProp=99999999999");
    EXPECT_EQ(counters(open()), ":0 :0 :999999999 ");
}

// The grid built while a backup holds the saved progress locked shows every level locked; once
// the lock goes, the grid comes back with the file's rows without the player doing anything.
class LockedProgressTest : public SelectLevelFixture {
protected:
    // Sets known counts, closes DataUtil's connection, then opens the same file through a second
    // connection and begins an exclusive transaction. The scene therefore finds the file locked
    // until the test commits. No rows are expected back from the begin.
    void SetUp() override {
        SelectLevelFixture::SetUp();
        DataUtil::updateSuoData(false, 2);
        DataUtil::updatePropData("fileProp", 3);
        DataUtil::updatePropData("helpProp", 4);
        DataUtil::updatePropData("circleProp", 5);
        DataUtil::closeDB();
        other.emplace(documents().at("ok.db"));
        ASSERT_EQ(other->rows("begin exclusive"), SqliteFile::Rows{});
    }

    // Counts the page nodes that show suo.png.
    static int locks(SelectLevel* layer) {
        int shown = 0;
        for (kite::Node* node : pageNodes(layer)) {
            shown += shows(node, "selectlevel/suo.png");
        }
        return shown;
    }

    // Once the lock is gone there are 43 suo.png pictures (45 cells less levels 1 and 2, now open)
    // and the counters read the file's 3, 4 and 5. The lock message is logged once over the whole
    // test, however many frames ran.
    void expectTheFilesGrid() {
        SelectLevel* grid = runningSelectLevel();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(locks(grid), 43);
        EXPECT_EQ(counters(grid), ":3 :4 :5 ");
        EXPECT_EQ(log->count("数据库被其他程序锁定"), 1) << log->text();
    }

    // Made once the fixture has made the file anew.
    std::optional<SqliteFile> other;
};

// Under the lock all 45 cells show suo.png and the counters read 0. After 120 frames the same
// layer is still running. Once the commit lands, the running grid must match the file within
// another 120 frames.
TEST_F(LockedProgressTest, AGridShownUnderALockReadsTheFileOnceTheLockGoes) {
    SelectLevel* locked = open();
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locks(locked), 45);
    EXPECT_EQ(counters(locked), ":0 :0 :0 ");
    frames(120);
    EXPECT_EQ(runningSelectLevel(), locked);

    ASSERT_EQ(other->rows("commit"), SqliteFile::Rows{});
    frames(120);
    expectTheFilesGrid();
}

// As at start-up, when the logo hands over: the lock goes while the grid fades in.
TEST_F(LockedProgressTest, AGridFadingInUnderALockReadsTheFileOnceItRuns) {
    // The lock is released right after the transition is set up, before any frame has run.
    director()->replaceScene(kite::TransitionFade::create(1.2f, SelectLevel::createScene()));
    ASSERT_EQ(other->rows("commit"), SqliteFile::Rows{});
    // Past the first try, within the fade: the fade is not cut short.
    frames(66);
    EXPECT_NE(dynamic_cast<kite::TransitionFade*>(director()->getRunningScene()), nullptr);
    // By now the fade has ended, and the grid must have read the file.
    frames(120);
    expectTheFilesGrid();
}

// Bottom item 5 is a toggle starting at index 0, and two presses bring it back to 0. Items 0 and 1
// only log their messages, and the selection layer keeps running.
TEST_F(ControlsTest, TheMusicSwitchTogglesAndTheOtherButtonsOnlyLog) {
    SelectLevel* layer = open();
    auto* music = dynamic_cast<kite::MenuItemToggle*>(bottomItem(layer, 5));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->getSelectedIndex(), 0u);
    pressNode(music);
    EXPECT_EQ(music->getSelectedIndex(), 1u);
    pressNode(music);
    EXPECT_EQ(music->getSelectedIndex(), 0u);
    EXPECT_TRUE(log->contains("音乐设置"));

    pressNode(bottomItem(layer, 0));
    pressNode(bottomItem(layer, 1));
    EXPECT_TRUE(log->contains("成就设置"));
    EXPECT_TRUE(log->contains("分享设置"));
    frames(2);
    EXPECT_EQ(runningSelectLevel(), layer);
}

// Taking 306 frames as 5.1 s (60 frames a second), the second press comes after the five-second
// window, and the application keeps a selection scene running.
TEST_F(ControlsTest, BackKeyPressesMoreThanFiveSecondsApartDoNotQuit) {
    open();
    backKey();
    frames(306);  // 5.1 s
    backKey();
    frames(2);
    EXPECT_NE(runningSelectLevel(), nullptr);
}

// Five pictures are sent through the lookup dictionary to paths that do not exist. Each failure
// must be logged under the name asked for, and the grid, the arrows, swiping and level entry must
// still work. Bottom item 3 is the right arrow.
TEST_F(ControlsTest, MissingPicturesAreLoggedByNameAndTheSceneStillWorks) {
    kite::ValueMap lookup;
    for (const char* file :
         {"selectlevel/suo.png", "selectlevel/musicOpen.png", "selectlevel/micheng1.png",
          "selectlevel/weiJiesuoNum.png", "selectlevel/leftButton.png"}) {
        lookup[file] = kite::Value(std::string("missing/") + file);
    }
    kite::FileUtils::getInstance()->setFilenameLookupDictionary(lookup);
    SelectLevel* layer = open();
    ASSERT_NE(layer, nullptr);
    for (const char* file :
         {"selectlevel/suo.png", "selectlevel/musicOpen.png", "selectlevel/micheng1.png",
          "selectlevel/weiJiesuoNum.png", "selectlevel/leftButton.png"}) {
        EXPECT_TRUE(log->contains(std::string("图片加载失败: ") + file)) << file;
    }
    EXPECT_EQ(levelButtons(layer).size(), 45u);
    // Pages still turn with the right arrow and by swiping.
    pressNode(bottomItem(layer, 3));
    settle();
    EXPECT_EQ(pager(layer)->getContentOffset(), pageOffset(1));
    swipe(300, 0.25f * h(), 250);
    settle();
    EXPECT_EQ(pager(layer)->getContentOffset(), pageOffset(2));
    pressNode(levelButtons(layer)[0]);
    frames(2);
    EXPECT_TRUE(runningSceneHolds<GameScene>());
}

// The death test's child runs this test again from its start: it takes the folder the parent
// made from the environment, so both look at the same files.
const char* const kExitFolderVariable = "SELECT_LEVEL_EXIT_DOCUMENTS";

// The threadsafe style makes EXPECT_EXIT run the test binary again for this test in a child, and
// the check passes only if the child exits with code 0.
TEST(SelectLevelExitTest, TwoBackKeyPressesWithinFiveSecondsQuitWithNothingLost) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder parentFolder;
    // In the child the variable is already set by the parent, so the child's own scratch folder
    // goes unused.
    const char* inherited = std::getenv(kExitFolderVariable);
    const std::string folder = inherited ? inherited : parentFolder.path();
    ScopedEnv shared(kExitFolderVariable, folder.c_str());
    ScopedEnv documentsEnv("KITE_DOCUMENTS", folder.c_str());

    // Returning from run() means the second back key did not end the process; abort then exits
    // with a non-zero status, which fails the check.
    EXPECT_EXIT(
        {
            struct Quitting : SelectLevelFixture {
                // Built by hand inside the child. Its ScopedEnv member is made after the base
                // fixture, so it points KITE_DOCUMENTS at the shared folder before run() calls
                // SetUp. TestBody is empty because run() does the work.
                explicit Quitting(const std::string& folder)
                    : here("KITE_DOCUMENTS", folder.c_str()) {}
                void TestBody() override {}
                void run() {
                    SetUp();
                    open();
                    kite::UserDefault::getInstance()->setIntegerForKey("comeInLevel", 7);
                    // Changes made just before quitting: 'comeInLevel' 7 and 2 stars on level 1.
                    // The parent then checks that both reached the files.
                    DataUtil::updateStarData(2, 1);
                    backKey();
                    // Taking 294 frames as 4.9 s, the second press falls within five seconds of
                    // the first.
                    frames(294);  // 4.9 s
                    backKey();
                }
                ScopedEnv here;
            } quitting(folder);
            quitting.run();
            std::fprintf(stderr, "still running\n");
            std::abort();
        },
        testing::ExitedWithCode(0), "");

    // The parent reads the child's results straight from the plist in the shared folder and from a
    // freshly opened ok.db.
    EXPECT_EQ(host::DefaultsStore(folder + "/UserDefaults.plist").intForKey("comeInLevel"), 7);
    // Any open connection is closed first, so initDB opens the file the child wrote.
    DataUtil::closeDB();
    DataUtil::initDB("ok.db");
    EXPECT_EQ(userRow(1)["starNum"].asInt(), 2);
    DataUtil::closeDB();
}

}  // namespace
}  // namespace kite_test
