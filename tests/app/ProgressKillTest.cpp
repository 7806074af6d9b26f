// The program killed with SIGKILL at each write point of its saved progress, in a first launch
// that goes from the logo into level 1 and wins it; then launched again on what it left. Every
// time the file must open whole, with every level's row and the prop row, and the won level
// must be saved whole or not at all. Each launch is a process of its own.
//
// There are some 70 launches, so each stops short of what only draws: the fade from the logo
// into the grid is not waited out, and the launch that checks a kill ends once its grid is
// built, when the creation step has run on the file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>

#include "game/GameScene.h"
#include "game/LogoScene.h"
#include "game/ProgressSchema.h"
#include "game/SelectLevel.h"
#include "tests/app/Player.h"
#include "tests/app/WritePoints.h"
#include "tests/game/SqliteFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LaunchedApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchFolder.h"

namespace kite_test {
namespace {

using App = LaunchedApp;

// What the file holds of level 1's win.
enum class Win { Unsaved, Whole, Partial };

// The write points of an unkilled first launch: up to the level grid, and in all.
struct Points {
    int atGrid = 0;
    int total = 0;
};

// Launched, until the logo has handed over to the grid: the grid is built, and fading in.
void launchToTheGridsBuild() {
    ASSERT_TRUE(App::launch());
    // The logo is the running scene from the first frame on.
    App::frames(1);
    for (int i = 0; i < Player::kLogoFrames && App::runningLayer<LogoScene>(); ++i) {
        App::frames(1);
    }
    ASSERT_EQ(App::runningLayer<LogoScene>(), nullptr) << "the logo never handed over";
}

void winLevelOne(Points* points = nullptr) {
    launchToTheGridsBuild();
    // A grid built again, without the fade; its creation step finds both tables filled.
    App::director()->replaceScene(SelectLevel::createScene());
    ASSERT_NE(App::waitFor<SelectLevel>(2), nullptr);
    App::frames(1);
    if (points) {
        points->atGrid = WritePoints::count();
    }
    App::tap(Player::Cell(1).button);
    ASSERT_NE(App::waitFor<GameScene>(2), nullptr);
    App::frames(1);
    EXPECT_GE(Player::winLevel(1), 1);
    if (points) {
        points->total = WritePoints::count();
    }
}

void relaunch() {
    launchToTheGridsBuild();
    App::terminate();
}

// The file as SQLite reads it after the next launch: whole, and level 1's win in it.
Win savedWin(const std::string& path) {
    SqliteFile db(path);
    EXPECT_EQ(db.text("pragma integrity_check"), "ok");
    EXPECT_EQ(db.text("select count(distinct level) from User where level between 1 and 36"),
              std::to_string(ProgressSchema::kLevelCount));
    EXPECT_EQ(db.text("select count(*) from User"), std::to_string(ProgressSchema::kLevelCount));
    EXPECT_EQ(db.text("select isSuo from User where level=1"), "false");
    EXPECT_EQ(db.rows("select * from Prop"), (SqliteFile::Rows{{"10", "10", "10"}}));
    const SqliteFile::Rows won = db.rows(
        "select one.starNum between 1 and 3, one.useTime between 1 and 60, two.isSuo from User "
        "one, User two where one.level=1 and two.level=2");
    if (won == SqliteFile::Rows{{"1", "1", "0"}}) {
        return Win::Whole;
    }
    const SqliteFile::Rows untouched =
        db.rows("select starNum, useTime, isSuo from User where level in (1, 2) order by level");
    if (untouched == SqliteFile::Rows{{"0", "0", "false"}, {"0", "0", "true"}}) {
        return Win::Unsaved;
    }
    ADD_FAILURE() << "level 1 half saved: " << testing::PrintToString(untouched);
    return Win::Partial;
}

TEST(KilledWhileSaving, EveryWritePointLeavesWholeProgressAndTheWinWholeOrUnsaved) {
    ScratchFolder documents;
    ScopedEnv documentsSetting("KITE_DOCUMENTS", documents.path().c_str());
    ScopedEnv screen("KITE_SCREEN", "phone");
    const std::string database = documents.at(ProgressSchema::kDatabaseName);
    SharedValue<Points> points;
    ASSERT_TRUE(points);

    const int counted = ChildProcess::run([&] {
        ASSERT_TRUE(WritePoints::install(ProgressSchema::kDatabaseName, 0));
        winLevelOne(&*points);
        App::terminate();
    });
    ASSERT_TRUE(ChildProcess::exitedWith(counted, 0)) << ChildProcess::describe(counted);
    // The creation step writes before the grid shows, the win after it.
    ASSERT_GT(points->atGrid, 0);
    ASSERT_GT(points->total, points->atGrid);
    EXPECT_EQ(savedWin(database), Win::Whole);

    for (int point = 1; point <= points->total; ++point) {
        SCOPED_TRACE("killed at write point " + std::to_string(point) + " of " +
                     std::to_string(points->total));
        documents.clear();
        const int killed = ChildProcess::run([&] {
            ASSERT_TRUE(WritePoints::install(ProgressSchema::kDatabaseName, point));
            winLevelOne();
            ADD_FAILURE() << "the launch made fewer write points than the one counted";
        });
        ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL)
            << ChildProcess::describe(killed);
        const int relaunched = ChildProcess::run(relaunch);
        ASSERT_TRUE(ChildProcess::exitedWith(relaunched, 0)) << ChildProcess::describe(relaunched);
        savedWin(database);
        // A child inherits the failures so far, and would end as failed itself.
        if (testing::Test::HasFailure()) {
            return;
        }
    }
}

}  // namespace
}  // namespace kite_test
