/*
 * Builds the pause overlay: a dimmed backdrop and a menu with the resume and level-selection items
 * at the unit scale, while touches are claimed so nothing below gets them. Both handlers first
 * call keepUntilFrameEnds, because removeFromParent drops the parent's reference while the menu is
 * still inside the callback.
 */
#include "game/PauseLayer.h"

#include <new>

#include "game/GameNames.h"
#include "game/LayerInput.h"
#include "game/Layout.h"
#include "game/Overlay.h"
#include "kite/2d/Menu.h"
#include "kite/2d/MenuItemImage.h"
#include "kite/base/Director.h"

PauseLayer* PauseLayer::create() {
    return new (std::nothrow) PauseLayer();
}

PauseLayer::~PauseLayer() = default;

bool PauseLayer::init() {
    if (!kite::Layer::init()) {
        return false;
    }
    const layout::Screen screen = layout::Screen::current();
    const float w = screen.size.width;
    const float h = screen.size.height;

    layout::addDimming(this, "guoguan/blackBG.png", screen.size);

    auto* resume =
        kite::MenuItemImage::create("guoguan/resumeGame.png", "guoguan/selectedResumeGame.png",
                                    [this](kite::Ref* sender) { menuResumeCallback(sender); });
    // Resume sits above the level-selection item, at 0.56 of the height against 0.46.
    resume->setPosition(0.5f * w, screen.origin.y + 0.56f * h);
    resume->setScale(screen.scale);

    auto* selectLevel =
        kite::MenuItemImage::create("shibai/selectLevelBtn.png", "shibai/selectLevelBtn.png",
                                    [this](kite::Ref* sender) { menuSelectLevelCallback(sender); });
    selectLevel->setPosition(0.5f * w, screen.origin.y + 0.46f * h);
    selectLevel->setScale(screen.scale);

    kite::Menu* menu = kite::Menu::create(resume, selectLevel);
    // With the menu at zero, the items' positions are in the layer's own coordinates.
    menu->setPosition(kite::Vec2::ZERO);
    addChild(menu, 1);

    // The touch listener claims every touch while the overlay is shown.
    input::bindTouches(this);
    return true;
}

void PauseLayer::menuResumeCallback(kite::Ref*) {
    overlay::keepUntilFrameEnds(this);
    kite::Director::getInstance()->resume();
    removeFromParent();
}

void PauseLayer::menuSelectLevelCallback(kite::Ref*) {
    overlay::keepUntilFrameEnds(this);
    // The layer is removed before the event is posted; it is still alive then only because of the
    // keepUntilFrameEnds call above.
    removeFromParent();
    kite::Director::getInstance()->resume();
    // The event goes through this layer's dispatcher, and its listeners have run by the time the
    // handler returns.
    overlay::post(this, names::kBackEvent);
}
