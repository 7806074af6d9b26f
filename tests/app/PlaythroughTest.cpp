// The ring-toss program played from its first screen: the logo, the level grid, levels 1 and 2
// won by aimed throws, back to the grid; then the program launched again on the same saved
// progress. Each launch is a process of its own, as the application object is the process's.

#include <gtest/gtest.h>

#include "game/GameScene.h"
#include "game/LogoScene.h"
#include "game/SelectLevel.h"
#include "tests/app/Player.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LaunchedApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchFolder.h"

namespace kite_test {
namespace {

using App = LaunchedApp;

// The stars lit on the success overlay of each level won, read by the second launch.
struct Won {
    int stars[3] = {};
};

void pressShown(const char* picture) {
    kite::MenuItem* item = App::shownItem(picture);
    ASSERT_NE(item, nullptr) << picture;
    App::press(item);
    App::frames(1);
}

void expectGrid(const Won& won) {
    ASSERT_NE(App::runningLayer<SelectLevel>(), nullptr);
    // Level 1 keeps the save point's button; level 2 shows the button of a level with stars.
    const char* buttons[] = {nullptr, "selectlevel/fileLevelButton.png",
                             "selectlevel/levelNumberBG.png"};
    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE(level);
        const Player::Cell cell(level);
        EXPECT_FALSE(cell.locked());
        EXPECT_EQ(cell.litStars(), won.stars[level]);
        EXPECT_EQ(App::shownAt(cell.button, buttons[level]), 1);
    }
    const Player::Cell third(3);
    EXPECT_FALSE(third.locked());
    EXPECT_EQ(third.litStars(), 0);
    EXPECT_EQ(App::shownAt(third.button, "selectlevel/weiJiesuo.png"), 1);
    EXPECT_TRUE(Player::Cell(4).locked());
}

void firstLaunch(Won& won) {
    ASSERT_TRUE(App::launch());
    App::frames(1);
    ASSERT_NE(App::runningLayer<LogoScene>(), nullptr);
    ASSERT_NE(App::waitFor<SelectLevel>(Player::kLogoFrames), nullptr);
    App::frames(1);
    // Level 1, the one unlocked level, is a save point: its button starts it at once.
    EXPECT_FALSE(Player::Cell(1).locked());
    App::tap(Player::Cell(1).button);
    ASSERT_NE(App::waitFor<GameScene>(2), nullptr);
    App::frames(1);

    won.stars[1] = Player::winLevel(1);
    EXPECT_GE(won.stars[1], 1);
    pressShown("guoguan/nextLevel.png");
    // The same scene plays the next level: its large picture is level 2's.
    EXPECT_EQ(App::shownAt(Player::fieldPoint(50, 78), "gamescene/big2.png"), 1);
    EXPECT_FALSE(App::director()->isPaused());

    won.stars[2] = Player::winLevel(2);
    EXPECT_GE(won.stars[2], 1);
    pressShown("guoguan/nextLevel.png");
    EXPECT_EQ(App::shownAt(Player::fieldPoint(50, 78), "gamescene/big3.png"), 1);

    // Back to the grid through the pause overlay.
    pressShown("gamescene/pauseButton.png");
    pressShown("shibai/selectLevelBtn.png");
    ASSERT_NE(App::waitFor<SelectLevel>(2), nullptr);
    App::frames(1);
    expectGrid(won);
    if (::testing::Test::HasFailure()) {
        return;
    }
    // The player quits with the back key pressed twice: the game ends the process itself.
    App::backKey();
    App::frames(1);
    App::backKey();
    ADD_FAILURE() << "the second back key did not quit";
}

void secondLaunch(const Won& won) {
    ASSERT_TRUE(App::launch());
    ASSERT_NE(App::waitFor<SelectLevel>(Player::kLogoFrames), nullptr);
    App::frames(1);
    expectGrid(won);
    App::terminate();
}

TEST(Playthrough, WinsLevelsOneAndTwoAndTheNextLaunchShowsThemWon) {
    ScratchFolder documents;
    ScopedEnv documentsSetting("KITE_DOCUMENTS", documents.path().c_str());
    ScopedEnv screen("KITE_SCREEN", "phone");
    SharedValue<Won> won;
    ASSERT_TRUE(won);

    const int first = ChildProcess::run([&] { firstLaunch(*won); });
    ASSERT_TRUE(ChildProcess::exitedWith(first, 0)) << ChildProcess::describe(first);
    ASSERT_TRUE(documents.exists("ok.db"));
    const int second = ChildProcess::run([&] { secondLaunch(*won); });
    EXPECT_TRUE(ChildProcess::exitedWith(second, 0)) << ChildProcess::describe(second);
}

}  // namespace
}  // namespace kite_test
