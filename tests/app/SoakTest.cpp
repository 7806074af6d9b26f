// A seeded monkey over every screen of the program for a budget of stepped frames
// (KITE_SOAK_FRAMES, 20000 by default; KITE_SOAK_SEED picks the gestures). Two back-key
// presses within 5 s quit the game with status 0, as the player may: the game then runs
// again on the same documents until the budget is spent, each launch in a child process.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/AlertLayer.h"
#include "game/FailedShadeLayer.h"
#include "game/GameScene.h"
#include "game/LogoScene.h"
#include "game/PauseLayer.h"
#include "game/ProgressSchema.h"
#include "game/RemindLayer.h"
#include "game/SelectLevel.h"
#include "game/ShadeLayer.h"
#include "game/ShoppingMall.h"
#include "kite/math/RandomHelper.h"
#include "tests/app/Monkey.h"
#include "tests/game/SqliteFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LaunchedApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchFolder.h"

namespace kite_test {
namespace {

using App = LaunchedApp;

// The budget of a CI run, which shows every screen.
constexpr long kFullRun = 20000;
// Budgets from this size on are long runs, in which memory must not grow.
constexpr long kLongRun = 100000;
// Frames between memory samples.
constexpr int kSampleFrames = 600;
// How much the resident memory may grow after the first level has loaded.
constexpr long kGrowthMarginKiB = 16 * 1024;

long setting(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// The screens, each a bit of Soak::screensSeen.
enum Screen : unsigned {
    kLogo = 1u << 0,
    kGrid = 1u << 1,
    kShop = 1u << 2,
    kAlert = 1u << 3,
    kReminder = 1u << 4,
    kPlay = 1u << 5,
    kSuccess = 1u << 6,
    kFailure = 1u << 7,
    kPause = 1u << 8,
    kEveryScreen = (1u << 9) - 1,
};

template <class Layer>
unsigned bitIf(const kite::Node* node, Screen bit) {
    return dynamic_cast<const Layer*>(node) ? bit : 0u;
}

// The screens that the running scene shows: its layers and the overlays on them.
unsigned screensShown() {
    kite::Scene* scene = App::director()->getRunningScene();
    unsigned seen = 0;
    if (!scene) {
        return seen;
    }
    for (kite::Node* layer : scene->getChildren()) {
        seen |= bitIf<LogoScene>(layer, kLogo) | bitIf<SelectLevel>(layer, kGrid) |
                bitIf<ShoppingMall>(layer, kShop) | bitIf<GameScene>(layer, kPlay);
        for (kite::Node* overlay : layer->getChildren()) {
            seen |= bitIf<AlertLayer>(overlay, kAlert) | bitIf<RemindLayer>(overlay, kReminder) |
                    bitIf<ShadeLayer>(overlay, kSuccess) |
                    bitIf<FailedShadeLayer>(overlay, kFailure) | bitIf<PauseLayer>(overlay, kPause);
        }
    }
    return seen;
}

// What the launches share with the test.
struct Soak {
    long frames = 0;
    unsigned screensSeen = 0;
    // Of the current launch: frames since its first level loaded, and its memory then and at
    // the last sample.
    long framesSincePlay = -1;
    long playKiB = 0;
    long lastKiB = 0;
};

// The longest-playing launch's memory, kept by the test.
struct Memory {
    long framesSincePlay = -1;
    long playKiB = 0;
    long endKiB = 0;
    void keep(const Soak& launch) {
        if (launch.framesSincePlay > framesSincePlay) {
            framesSincePlay = launch.framesSincePlay;
            playKiB = launch.playKiB;
            endKiB = launch.lastKiB;
        }
    }
};

void countFrame(Soak& soak) {
    ++soak.frames;
    const unsigned seen = screensShown();
    soak.screensSeen |= seen;
    if (soak.framesSincePlay < 0) {
        if (seen & kPlay) {
            soak.framesSincePlay = 0;
            soak.playKiB = soak.lastKiB = App::residentKiB();
        }
        return;
    }
    if (++soak.framesSincePlay % kSampleFrames == 0) {
        soak.lastKiB = App::residentKiB();
    }
}

// One launch, until the budget is spent or the game quits itself.
void launch(Soak& soak, long budget, unsigned seed) {
    soak.framesSincePlay = -1;
    ASSERT_TRUE(App::launch());
    // The game's own draws (shapes, decoys) follow the seed too.
    kite::RandomHelper::getEngine().seed(seed);
    App::setFrameHook([&soak] { countFrame(soak); });
    Monkey monkey(seed);
    while (soak.frames < budget) {
        monkey.act();
    }
    soak.lastKiB = App::residentKiB();
    App::setFrameHook(nullptr);
    App::terminate();
}

// The first run's tables with levels 2 to 5 unlocked, so that the save-point alert comes up
// soon, and no save-point prop, so that confirming it brings the reminder and the shop.
void prepareProgress(const std::string& path) {
    SqliteFile db(path);
    for (const std::string& sql :
         {std::string(ProgressSchema::kCreateUser), ProgressSchema::userRows(),
          std::string(ProgressSchema::kCreateProp), std::string("insert into Prop values(0,10,10)"),
          std::string("update User set isSuo=0 where level<=5")}) {
        ASSERT_EQ(db.rows(sql), SqliteFile::Rows{}) << sql;
    }
}

void expectSaneProgress(const std::string& path) {
    SqliteFile db(path);
    EXPECT_EQ(db.text("pragma integrity_check"), "ok");
    EXPECT_EQ(db.text("select count(*) from User"), std::to_string(ProgressSchema::kLevelCount));
    EXPECT_EQ(db.text("select count(distinct level) from User where level between 1 and 36"),
              std::to_string(ProgressSchema::kLevelCount));
    EXPECT_EQ(db.text("select count(*) from User where starNum < 0 or starNum > 3 or useTime < 0 "
                      "or useTime > 60"),
              "0");
    EXPECT_EQ(db.text("select count(*) from Prop"), "1");
    EXPECT_EQ(db.text("select count(*) from Prop where fileProp < 0 or helpProp < 0 or "
                      "circleProp < 0"),
              "0");
}

TEST(Soak, AMonkeyOverEveryScreenLeavesTheGameAndItsProgressSound) {
    const long budget = setting("KITE_SOAK_FRAMES", kFullRun);
    const auto seed = static_cast<unsigned>(setting("KITE_SOAK_SEED", 20261215));
    ScratchFolder documents;
    ScopedEnv documentsSetting("KITE_DOCUMENTS", documents.path().c_str());
    ScopedEnv screen("KITE_SCREEN", "phone");
    prepareProgress(documents.at(ProgressSchema::kDatabaseName));
    SharedValue<Soak> soak;
    ASSERT_TRUE(soak);

    Memory memory;
    int launches = 0;
    while (soak->frames < budget) {
        ++launches;
        const long before = soak->frames;
        const int status = ChildProcess::run([&] { launch(*soak, budget, seed + launches); });
        ASSERT_TRUE(ChildProcess::exitedWith(status, 0))
            << "launch " << launches << " after " << before
            << " frames: " << ChildProcess::describe(status);
        ASSERT_GT(soak->frames, before) << "launch " << launches << " stepped no frame";
        memory.keep(*soak);
    }
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    std::printf(
        "soak: %ld frames in %d launches, screens 0x%x; peak RSS %ld KiB; longest play "
        "%ld frames, RSS %ld KiB after the first level loaded, %ld KiB at its end\n",
        soak->frames, launches, soak->screensSeen, children.ru_maxrss, memory.framesSincePlay,
        memory.playKiB, memory.endKiB);

    // A short run does not get through to every screen.
    if (budget >= kFullRun) {
        EXPECT_EQ(soak->screensSeen, unsigned{kEveryScreen});
    }
    expectSaneProgress(documents.at(ProgressSchema::kDatabaseName));
    if (budget >= kLongRun) {
        EXPECT_LE(memory.endKiB, memory.playKiB + kGrowthMarginKiB);
    }
}

}  // namespace
}  // namespace kite_test
