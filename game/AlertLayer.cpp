/*
 * Builds the modal save-point alert: a dimmed backdrop, a picture and a scaled menu with a start
 * item and a back item, plus touch binding. Confirm removes the layer and posts the alert event
 * for the level selection to act on. Cancel removes the layer, moves the stored entry level back
 * to the nearest save point below it, and replaces the running scene with a new game scene. Both
 * callbacks call overlay::keepUntilFrameEnds before removeFromParent, and only then post the event
 * or read defaults, so that order should be kept.
 */
#include "game/AlertLayer.h"

#include <new>

#include "game/GameNames.h"
#include "game/GameScene.h"
#include "game/LayerInput.h"
#include "game/Layout.h"
#include "game/Overlay.h"
#include "game/ProgressRows.h"
#include "game/ProgressSchema.h"
#include "kite/2d/Menu.h"
#include "kite/2d/MenuItemImage.h"
#include "kite/base/Director.h"
#include "kite/base/UserDefault.h"

AlertLayer* AlertLayer::create() {
    return new (std::nothrow) AlertLayer();
}

bool AlertLayer::init() {
    if (!kite::Layer::init()) {
        return false;
    }
    const layout::Screen screen = layout::Screen::current();
    const float w = screen.size.width;
    const float h = screen.size.height;
    const float oy = screen.origin.y;
    const float s = screen.scale;

    layout::addDimming(this, "guoguan/blackBG.png", screen.size);
    layout::addPicture(this, "alertlayer/useFile.png", screen.point(0.5f, 0.15f), s, 3);
    auto* start =
        kite::MenuItemImage::create("alertlayer/startBtn.png", "alertlayer/selectStartBtn.png",
                                    [this](kite::Ref* sender) { menuConfirmCallback(sender); });
    // Positions are in unscaled coordinates: start sits at 56% of the visible height above the
    // origin, and back at 46% below it.
    start->setPosition(w * 0.5f, oy + h * 0.56f);
    auto* back = kite::MenuItemImage::create(
        "alertlayer/backLastFile.png", "alertlayer/selectedBackLastFile.png",
        [this](kite::Ref* sender) { menuCancelCallback(sender); });
    back->setPosition(w * 0.5f, oy + h * 0.46f);
    // Scaled about the window's middle, so the items' places move with the scale.
    kite::Menu* menu = kite::Menu::create(start, back, nullptr);
    if (menu) {
        menu->setPosition(kite::Vec2::ZERO);
        menu->setScale(s);
        addChild(menu, 3);
    }
    input::bindTouches(this);
    return true;
}

// Returning true claims each touch so it does not reach the layers underneath, which leaves the
// moved and ended handlers with nothing to do.
bool AlertLayer::onTouchBegan(kite::Touch*, kite::Event*) {
    return true;
}

void AlertLayer::onTouchMoved(kite::Touch*, kite::Event*) {}

void AlertLayer::onTouchEnded(kite::Touch*, kite::Event*) {}

void AlertLayer::menuConfirmCallback(kite::Ref*) {
    overlay::keepUntilFrameEnds(this);
    removeFromParent();
    overlay::post(this, names::kAlertEvent);
}

void AlertLayer::menuCancelCallback(kite::Ref*) {
    overlay::keepUntilFrameEnds(this);
    removeFromParent();
    kite::UserDefault* defaults = kite::UserDefault::getInstance();
    // For example, a stored level 7 whose row 4 is a save point and rows 5 and 6 are not becomes
    // 4.
    const int level = lastSavePointBefore(defaults->getIntegerForKey(names::kComeInLevel));
    defaults->setIntegerForKey(names::kComeInLevel, level);
    kite::Director::getInstance()->replaceScene(GameScene::createScene());
}

// The loop steps down before each query, so level 5 checks rows 4, 3 and 2 and falls back to 1.
// Levels 1 and 2 return 1 without any query, and row 1 is never checked.
int AlertLayer::lastSavePointBefore(int level) {
    // Levels past the last one have no row and are no save points: start below them, so a
    // stray stored level does not mean billions of queries.
    if (level > ProgressSchema::kLevelCount + 1) {
        level = ProgressSchema::kLevelCount + 1;
    }
    while (level > 2) {
        --level;
        if (progress::boolField(progress::levelRow(level), names::kSavePoint)) {
            return level;
        }
    }
    return 1;
}
