#include "game/Overlay.h"

#include "kite/base/EventCustom.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerTouchOneByOne.h"
#include "kite/base/Log.h"

namespace overlay {

void logNotOpened(const std::string& name) {
    kite::log("%s 初始化失败", name.empty() ? "overlay" : name.c_str());
}

void keepUntilFrameEnds(kite::Ref* overlay) {
    overlay->retain();
    overlay->autorelease();
}

void claimTouches(kite::Layer* overlay) {
    auto* listener = kite::EventListenerTouchOneByOne::create();
    // The dispatcher drops the listener with the overlay, so the pointer never outlives it.
    listener->onTouchBegan = [overlay](kite::Touch* touch, kite::Event* event) {
        return overlay->onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [overlay](kite::Touch* touch, kite::Event* event) {
        overlay->onTouchMoved(touch, event);
    };
    listener->onTouchEnded = [overlay](kite::Touch* touch, kite::Event* event) {
        overlay->onTouchEnded(touch, event);
    };
    listener->setSwallowTouches(true);
    overlay->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, overlay);
}

void post(kite::Node* node, const std::string& name, void* userData) {
    kite::EventCustom event(name);
    event.setUserData(userData);
    node->getEventDispatcher()->dispatchEvent(&event);
}

}  // namespace overlay
