/*
 * Builds the level-won overlay: a dimmed backdrop, then the time and stars saved for the current
 * level, then one button. The level is read once in init and kept in _level for the button's
 * callback. The callback either posts the next-level event with the player's ring count, or, after
 * the last level, resumes the director and posts the back event. Both paths then remove the layer.
 * onTouchBegan claims each touch it receives, and the touch handlers only log.
 */
#include "game/ShadeLayer.h"

#include <new>

#include "game/GameNames.h"
#include "game/LayerInput.h"
#include "game/Layout.h"
#include "game/Overlay.h"
#include "game/ProgressRows.h"
#include "game/ProgressSchema.h"
#include "kite/2d/LabelAtlas.h"
#include "kite/2d/Menu.h"
#include "kite/2d/MenuItemImage.h"
#include "kite/base/Director.h"
#include "kite/base/Log.h"
#include "kite/base/StringUtils.h"
#include "kite/base/UserDefault.h"

ShadeLayer* ShadeLayer::create() {
    // The layer comes back without init having run. With nothrow, a failed allocation answers
    // null, so the caller must check the pointer before calling init.
    return new (std::nothrow) ShadeLayer();
}

ShadeLayer::~ShadeLayer() = default;

bool ShadeLayer::init() {
    if (!kite::Layer::init()) {
        return false;
    }
    const layout::Screen screen = layout::Screen::current();
    const float s = screen.scale;
    _visibleSize = screen.size;

    layout::addPicture(this, "guoguan/guoguanSP.png", screen.point(0.5f, 0.76f), s, 2);
    layout::addDimming(this, "guoguan/blackBG.png", screen.size);

    // _level is set here and read again in menuNextCallback, which compares it with the level
    // count.
    _level = kite::UserDefault::getInstance()->getIntegerForKey(names::kCurrentLevel);
    const kite::ValueMap row = progress::levelRow(_level);

    layout::addPicture(this, "guoguan/yongshi.png", screen.point(0.43f, 0.46f), s, 2);
    addTime(screen, progress::intField(row, names::kTimeUsed));
    layout::addPicture(this, "guoguan/miao.png", screen.point(0.6f, 0.46f), s, 2);
    overlay::addStarRow(this, screen, progress::intField(row, names::kStars), _stars);

    auto* next =
        kite::MenuItemImage::create("guoguan/nextLevel.png", "guoguan/selectedNextLevel.png",
                                    [this](kite::Ref* sender) { menuNextCallback(sender); });
    next->setPosition(screen.at(0.5f, 0.38f));
    kite::Menu* menu = kite::Menu::create(next);
    menu->setPosition(kite::Vec2::ZERO);
    menu->setScale(s);
    addChild(menu, 1);

    input::bindTouches(this);
    return true;
}

void ShadeLayer::addTime(const layout::Screen& screen, int seconds) {
    // The text starts with ':', so 42 seconds becomes ":42". Each glyph in shuzi.png is 22 by 94
    // and is indexed from '0'.
    auto* label = kite::LabelAtlas::create(kite::StringUtils::format(":%d", seconds),
                                           "guoguan/shuzi.png", 22, 94, '0');
    // If the atlas image is missing, the time is left out instead of a null label being placed.
    if (!label) {
        return;
    }
    label->setAnchorPoint(kite::Vec2::ANCHOR_MIDDLE);
    layout::place(label, this, screen.point(0.51f, 0.46f), screen.scale, 2);
}

void ShadeLayer::menuNextCallback(kite::Ref*) {
    // This runs before either branch removes the layer, because both branches go on using this
    // afterwards.
    overlay::keepUntilFrameEnds(this);
    // Finishing the last of kLevelCount levels leaves no next level. This is the only branch that
    // resumes the director.
    if (_level >= ProgressSchema::kLevelCount) {
        kite::Director::getInstance()->resume();
        removeFromParentAndCleanup(true);
        overlay::post(this, names::kBackEvent);
        return;
    }
    // The ring count goes out as decimal text, so 3 becomes "3". rings lives until the function
    // returns, so its buffer outlasts the post call.
    std::string rings = kite::StringUtils::format(
        "%d", progress::countField(progress::propRow(), names::kRingProp));
    overlay::post(this, names::kNextLevelEvent, rings.data());
    removeFromParentAndCleanup(true);
}

// Returning true claims the touch, so this layer also receives the move and end of the same touch.
bool ShadeLayer::onTouchBegan(kite::Touch*, kite::Event*) {
    kite::log("**began");
    return true;
}

void ShadeLayer::onTouchMoved(kite::Touch*, kite::Event*) {
    kite::log("**move");
}

void ShadeLayer::onTouchEnded(kite::Touch*, kite::Event*) {
    kite::log("**ended");
}
