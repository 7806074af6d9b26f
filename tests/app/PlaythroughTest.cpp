// The ring-toss program played from its first screen: the logo, the level grid, levels 1 and 2
// won by aimed throws, back to the grid; then the program launched again on the same saved
// progress. Each launch is a process of its own, as the application object is the process's.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/GameScene.h"
#include "game/LevelData.h"
#include "game/LogoScene.h"
#include "game/ResolvePicture.h"
#include "game/SelectLevel.h"
#include "game/ShadeLayer.h"
#include "kite/base/StringUtils.h"
#include "kite/base/UserDefault.h"
#include "tests/app/RingThrower.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LaunchedApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchFolder.h"

namespace kite_test {
namespace {

using App = LaunchedApp;

constexpr int kShapeCount = 6;
constexpr int kSlotCount = 9;
constexpr int kLargePictureTag = 1000;
// The logo's second and the fade's 1.2 s, with room.
constexpr int kLogoFrames = 180;
// A hit prize blinks for a second before the level is won.
constexpr int kBlinkFrames = 90;

// The stars lit on the success overlay of each level won, read by the second launch.
struct Won {
    int stars[3] = {};
};

kite::Vec2 fieldPoint(float xPercent, float yPercent) {
    const kite::Size size = App::screen();
    const kite::Vec2 origin = App::director()->getVisibleOrigin();
    return kite::Vec2(origin.x + xPercent / 100 * size.width,
                      origin.y + yPercent / 100 * size.height);
}

// Where the level data puts slot `slot` (0..8) of the shape.
kite::Vec2 slotPoint(int shape, int slot) {
    const kite::ValueVector records = LevelData::paeseLevelShape(shape).asValueVector();
    if (records.empty()) {
        return kite::Vec2::ZERO;
    }
    const kite::ValueMap slots = records.front().asValueMap();
    const auto found = slots.find(kite::StringUtils::format("s%d", slot + 1));
    const int value = found == slots.end() ? 0 : found->second.asInt();
    return fieldPoint(static_cast<float>(value / 100), static_cast<float>(value % 100));
}

// The shape the scene chose: the one whose nine slots all hold a prize.
int shapeOnScreen(kite::Node* game) {
    for (int shape = 1; shape <= kShapeCount; ++shape) {
        int held = 0;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const kite::Vec2 at = slotPoint(shape, slot);
            for (kite::Node* child : game->getChildren()) {
                const kite::Vec2 position = child->getPosition();
                if (dynamic_cast<ResolvePicture*>(child) && std::fabs(position.x - at.x) < 0.01f &&
                    std::fabs(position.y - at.y) < 0.01f) {
                    ++held;
                    break;
                }
            }
        }
        if (held == kSlotCount) {
            return shape;
        }
    }
    return 0;
}

// The prizes that hide one of the level's pictures, by the level data, on the shape shown.
std::vector<kite::Vec2> prizesHidingPictures(int level, int shape) {
    const kite::ValueVector prizes = LevelData::paeseLevelSmallPicture(level).asValueVector();
    std::vector<kite::Vec2> targets;
    const kite::ValueVector pictures = LevelData::paeseXml(level).asValueVector();
    for (const kite::Value& record : pictures) {
        const int id = record.asValueMap().at("inttag").asInt();
        if (id >= kLargePictureTag) {
            continue;
        }
        for (size_t slot = 0; slot < prizes.size() && slot < kSlotCount; ++slot) {
            if (prizes[slot].asValueMap().at("id").asInt() == id) {
                targets.push_back(slotPoint(shape, static_cast<int>(slot)));
                break;
            }
        }
    }
    return targets;
}

// Throws at every prize that hides a picture and waits for the success overlay; answers the
// stars it lights.
int winLevel(int level) {
    GameScene* game = App::runningLayer<GameScene>();
    if (!game) {
        ADD_FAILURE() << "no play scene for level " << level;
        return 0;
    }
    const int shape = shapeOnScreen(game);
    EXPECT_NE(shape, 0) << "the prizes stand on no shape of the level data";
    const std::vector<kite::Vec2> targets = prizesHidingPictures(level, shape);
    EXPECT_FALSE(targets.empty());
    RingThrower thrower(game);
    EXPECT_TRUE(thrower.ready());
    for (const kite::Vec2& target : targets) {
        SCOPED_TRACE(
            kite::StringUtils::format("level %d, prize at %.0f,%.0f", level, target.x, target.y));
        EXPECT_TRUE(thrower.throwAt(target));
        EXPECT_TRUE(thrower.land());
    }
    ShadeLayer* success = nullptr;
    for (int i = 0; i < kBlinkFrames && !success; ++i) {
        App::frames(1);
        success = dynamic_cast<ShadeLayer*>(game->getChildByName("succeedLayer"));
    }
    if (!success) {
        ADD_FAILURE() << "level " << level << " was not won";
        return 0;
    }
    EXPECT_TRUE(App::director()->isPaused());
    int lit = 0;
    for (kite::Node* child : success->getChildren()) {
        lit += App::draws(child, "guoguan/starLight.png") ? 1 : 0;
    }
    return lit;
}

void pressShown(const char* picture) {
    kite::MenuItem* item = App::shownItem(picture);
    ASSERT_NE(item, nullptr) << picture;
    App::press(item);
    App::frames(1);
}

// A level's cell on the grid's first page: where its button stands, and its stars below it.
struct Cell {
    explicit Cell(int level) {
        const int row = (level - 1) / 3;
        const int column = (level - 1) % 3;
        const kite::Size size = App::screen();
        const float x =
            row == 1 ? size.width * (0.75f - 0.25f * column) : size.width * 0.25f * (column + 1);
        button = kite::Vec2(x, size.height * (0.64f - 0.128f * row));
        for (int i = 0; i < 3; ++i) {
            stars[i] =
                kite::Vec2(x + 0.03f * size.width * (i - 1), button.y - 0.045f * size.height);
        }
    }
    bool locked() const { return App::shownAt(button, "selectlevel/suo.png") > 0; }
    int litStars() const {
        int lit = 0;
        for (const kite::Vec2& star : stars) {
            lit += App::shownAt(star, "selectlevel/starLight.png") > 0 ? 1 : 0;
        }
        return lit;
    }
    kite::Vec2 button;
    kite::Vec2 stars[3];
};

void expectGrid(const Won& won) {
    ASSERT_NE(App::runningLayer<SelectLevel>(), nullptr);
    // Level 1 keeps the save point's button; level 2 shows the button of a level with stars.
    const char* buttons[] = {nullptr, "selectlevel/fileLevelButton.png",
                             "selectlevel/levelNumberBG.png"};
    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE(level);
        const Cell cell(level);
        EXPECT_FALSE(cell.locked());
        EXPECT_EQ(cell.litStars(), won.stars[level]);
        EXPECT_EQ(App::shownAt(cell.button, buttons[level]), 1);
    }
    const Cell third(3);
    EXPECT_FALSE(third.locked());
    EXPECT_EQ(third.litStars(), 0);
    EXPECT_EQ(App::shownAt(third.button, "selectlevel/weiJiesuo.png"), 1);
    EXPECT_TRUE(Cell(4).locked());
}

void firstLaunch(Won& won) {
    ASSERT_TRUE(App::launch());
    App::frames(1);
    ASSERT_NE(App::runningLayer<LogoScene>(), nullptr);
    ASSERT_NE(App::waitFor<SelectLevel>(kLogoFrames), nullptr);
    App::frames(1);
    // Level 1, the one unlocked level, is a save point: its button starts it at once.
    EXPECT_FALSE(Cell(1).locked());
    App::tap(Cell(1).button);
    ASSERT_NE(App::waitFor<GameScene>(2), nullptr);
    App::frames(1);

    won.stars[1] = winLevel(1);
    EXPECT_GE(won.stars[1], 1);
    pressShown("guoguan/nextLevel.png");
    // The same scene plays the next level: its large picture is level 2's.
    EXPECT_EQ(App::shownAt(fieldPoint(50, 78), "gamescene/big2.png"), 1);
    EXPECT_FALSE(App::director()->isPaused());

    won.stars[2] = winLevel(2);
    EXPECT_GE(won.stars[2], 1);
    pressShown("guoguan/nextLevel.png");
    EXPECT_EQ(App::shownAt(fieldPoint(50, 78), "gamescene/big3.png"), 1);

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
    ASSERT_NE(App::waitFor<SelectLevel>(kLogoFrames), nullptr);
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
