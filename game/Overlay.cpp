#include "game/Overlay.h"

#include "game/Pictures.h"
#include "kite/base/Director.h"
#include "kite/base/EventCustom.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerTouchOneByOne.h"

namespace overlay {

Screen Screen::current() {
    kite::Director* director = kite::Director::getInstance();
    Screen screen;
    screen.size = director->getVisibleSize();
    screen.origin = director->getVisibleOrigin();
    screen.scale = screen.size.width / 640;
    return screen;
}

kite::Sprite* addPicture(kite::Node* parent, const std::string& file, const kite::Vec2& at,
                         float scale, int z) {
    kite::Sprite* picture = pictures::load(file);
    if (!picture) {
        return nullptr;
    }
    picture->setPosition(at);
    picture->setScale(scale);
    parent->addChild(picture, z);
    return picture;
}

void addDimming(kite::Node* parent, const std::string& file, const kite::Size& visible) {
    kite::Sprite* dim =
        addPicture(parent, file, kite::Vec2(visible.width / 2, visible.height / 2), 1, 0);
    if (!dim) {
        return;
    }
    const kite::Size& size = dim->getContentSize();
    if (size.width > 0 && size.height > 0) {
        dim->setScaleX(visible.width / size.width);
        dim->setScaleY(visible.height / size.height);
    }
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
