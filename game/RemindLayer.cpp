/*
 * A modal notice that no save-point prop is left. init lays out a dimmed background, the notice
 * picture and a two-item menu, then binds touches so that onTouchBegan takes every touch reaching
 * it. Confirm removes the notice and pushes the shop on top of the running scene; cancel only
 * removes it. Both callbacks hand the layer to overlay::keepUntilFrameEnds before
 * removeFromParent, so the layer is kept for the rest of the frame in which its own menu item
 * fired.
 */
#include "game/RemindLayer.h"

#include <new>

#include "game/LayerInput.h"
#include "game/Layout.h"
#include "game/Overlay.h"
#include "game/ShoppingMall.h"
#include "kite/2d/Menu.h"
#include "kite/2d/MenuItemImage.h"
#include "kite/base/Director.h"

// Plain nothrow new: null when the allocation fails, and init is not called here.
RemindLayer* RemindLayer::create() {
    return new (std::nothrow) RemindLayer();
}

bool RemindLayer::init() {
    if (!kite::Layer::init()) {
        return false;
    }
    const layout::Screen screen = layout::Screen::current();
    const float w = screen.size.width;
    const float h = screen.size.height;
    const float oy = screen.origin.y;
    const float s = screen.scale;

    // Positions are fractions of the visible screen: the notice at 0.6 of the height, confirm at
    // 0.5 and cancel at 0.4, all at z 3 above the dimming.
    layout::addDimming(this, "remindlayer/bg.jpg", screen.size);
    layout::addPicture(this, "remindlayer/notEnough.png", screen.point(0.5f, 0.6f), s, 3);
    auto* confirm =
        kite::MenuItemImage::create("remindlayer/confirm.png", "remindlayer/selectedConfirm.png",
                                    [this](kite::Ref* sender) { menuConfirmCallback(sender); });
    confirm->setPosition(w * 0.5f, oy + h * 0.5f);
    confirm->setScale(s);
    auto* cancel =
        kite::MenuItemImage::create("remindlayer/cancel.png", "remindlayer/selectedCancel.png",
                                    [this](kite::Ref* sender) { menuCancelCallback(sender); });
    cancel->setPosition(w * 0.5f, oy + h * 0.4f);
    cancel->setScale(s);
    kite::Menu* menu = kite::Menu::create(confirm, cancel, nullptr);
    if (menu) {
        menu->setPosition(kite::Vec2::ZERO);
        addChild(menu, 3);
    }
    input::bindTouches(this);
    return true;
}

// Returning true claims the touch, so nothing under the notice receives it while the notice is
// shown.
bool RemindLayer::onTouchBegan(kite::Touch*, kite::Event*) {
    return true;
}

void RemindLayer::onTouchMoved(kite::Touch*, kite::Event*) {}

void RemindLayer::onTouchEnded(kite::Touch*, kite::Event*) {}

// The notice is taken out before the push, so it is gone when the shop is popped.
void RemindLayer::menuConfirmCallback(kite::Ref*) {
    overlay::keepUntilFrameEnds(this);
    removeFromParent();
    // The director's pause state is left for the shop, which resumes it when it closes.
    kite::Director::getInstance()->pushScene(ShoppingMall::createScene());
}

void RemindLayer::menuCancelCallback(kite::Ref*) {
    overlay::keepUntilFrameEnds(this);
    removeFromParent();
}
