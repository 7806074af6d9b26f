/*
 * Plays a level as a player who knows the level data, and locates the grid's cells. winLevel
 * matches the scene's ResolvePicture positions against each shape's slot points to find the shape
 * in use. It then takes the slots whose prize id is one of the level's pictures below
 * kLargePictureTag, throws a RingThrower at each, waits for the "succeedLayer" overlay and counts
 * its lit stars. Cell places a level's button and stars by screen fractions and reads lock and
 * stars from what LaunchedApp reports drawn at those points.
 */
#include "tests/app/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/GameScene.h"
#include "game/LevelData.h"
#include "game/ResolvePicture.h"
#include "game/ShadeLayer.h"
#include "kite/base/StringUtils.h"
#include "tests/app/RingThrower.h"
#include "tests/support/LaunchedApp.h"

namespace kite_test {

namespace {

using App = LaunchedApp;

constexpr int kShapeCount = 6;
constexpr int kSlotCount = 9;
constexpr int kLargePictureTag = 1000;
// A hit prize blinks for a second before the level is won.
constexpr int kBlinkFrames = 90;

// Where the level data puts slot `slot` (0..8) of the shape.
kite::Vec2 slotPoint(int shape, int slot) {
    const kite::ValueVector records = LevelData::paeseLevelShape(shape).asValueVector();
    if (records.empty()) {
        return kite::Vec2::ZERO;
    }
    const kite::ValueMap slots = records.front().asValueMap();
    // Slot keys are one-based, s1 to s9.
    const auto found = slots.find(kite::StringUtils::format("s%d", slot + 1));
    const int value = found == slots.end() ? 0 : found->second.asInt();
    // The hundreds give the x per cent and the last two digits the y per cent: 5078 gives 50, 78.
    // A missing key gives 0, the visible origin.
    return Player::fieldPoint(static_cast<float>(value / 100), static_cast<float>(value % 100));
}

// The shape the scene chose: the one whose nine slots all hold a prize.
int shapeOnScreen(kite::Node* game) {
    for (int shape = 1; shape <= kShapeCount; ++shape) {
        int held = 0;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const kite::Vec2 at = slotPoint(shape, slot);
            for (kite::Node* child : game->getChildren()) {
                const kite::Vec2 position = child->getPosition();
                // Positions must match within 0.01 points.
                if (dynamic_cast<ResolvePicture*>(child) && std::fabs(position.x - at.x) < 0.01f &&
                    std::fabs(position.y - at.y) < 0.01f) {
                    ++held;
                    break;
                }
            }
        }
        // The first shape, from 1 to 6, with all nine slots held wins; 0 when none has them all.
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
        // Tags from kLargePictureTag up are skipped, as they are not hidden under prizes.
        if (id >= kLargePictureTag) {
            continue;
        }
        // Only the first nine prize records are looked at, and only the first matching slot per
        // picture; a picture with no matching prize adds no target.
        for (size_t slot = 0; slot < prizes.size() && slot < kSlotCount; ++slot) {
            if (prizes[slot].asValueMap().at("id").asInt() == id) {
                targets.push_back(slotPoint(shape, static_cast<int>(slot)));
                break;
            }
        }
    }
    return targets;
}

}  // namespace

kite::Vec2 Player::fieldPoint(float xPercent, float yPercent) {
    const kite::Size size = App::screen();
    const kite::Vec2 origin = App::director()->getVisibleOrigin();
    return kite::Vec2(origin.x + xPercent / 100 * size.width,
                      origin.y + yPercent / 100 * size.height);
}

int Player::winLevel(int level) {
    GameScene* game = App::runningLayer<GameScene>();
    // A non-fatal failure, so the caller goes on with 0 stars.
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
    // Polls one frame at a time, for at most kBlinkFrames frames, and stops as soon as the overlay
    // appears.
    for (int i = 0; i < kBlinkFrames && !success; ++i) {
        App::frames(1);
        success = dynamic_cast<ShadeLayer*>(game->getChildByName("succeedLayer"));
    }
    if (!success) {
        ADD_FAILURE() << "level " << level << " was not won";
        return 0;
    }
    // A won level leaves the director paused.
    EXPECT_TRUE(App::director()->isPaused());
    int lit = 0;
    for (kite::Node* child : success->getChildren()) {
        lit += App::draws(child, "guoguan/starLight.png") ? 1 : 0;
    }
    return lit;
}

Player::Cell::Cell(int level) {
    // Three cells a row: level 5 is row 1, column 1.
    const int row = (level - 1) / 3;
    const int column = (level - 1) % 3;
    const kite::Size size = App::screen();
    // Row 1 runs right to left: level 4 sits at 0.75 of the width, level 6 at 0.25; rows 0 and 2
    // run left to right, level 2 at 0.5.
    const float x =
        row == 1 ? size.width * (0.75f - 0.25f * column) : size.width * 0.25f * (column + 1);
    button = kite::Vec2(x, size.height * (0.64f - 0.128f * row));
    for (int i = 0; i < 3; ++i) {
        // Stars sit 0.03 of the width apart, centred on the button, 0.045 of the height below it.
        stars[i] = kite::Vec2(x + 0.03f * size.width * (i - 1), button.y - 0.045f * size.height);
    }
}

bool Player::Cell::locked() const {
    // A cell is locked when the lock picture shows at its button point.
    return App::shownAt(button, "selectlevel/suo.png") > 0;
}

int Player::Cell::litStars() const {
    int lit = 0;
    for (const kite::Vec2& star : stars) {
        lit += App::shownAt(star, "selectlevel/starLight.png") > 0 ? 1 : 0;
    }
    return lit;
}

}  // namespace kite_test
