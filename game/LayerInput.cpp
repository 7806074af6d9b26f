/*
 * Connects a layer's touch and key-release handlers to the layer's event dispatcher with
 * scene-graph priority, forwarding each event to the layer's own methods.
 */
#include "game/LayerInput.h"

#include "kite/2d/Layer.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerKeyboard.h"
#include "kite/base/EventListenerTouchOneByOne.h"

namespace input {

void bindTouches(kite::Layer* layer) {
    auto* listener = kite::EventListenerTouchOneByOne::create();
    // A touch whose began handler returns true is not passed on to listeners below.
    listener->setSwallowTouches(true);
    // No cancel handler is bound, so the layer's onTouchCancelled is never called through this
    // listener.
    listener->onTouchBegan = [layer](kite::Touch* touch, kite::Event* event) {
        return layer->onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [layer](kite::Touch* touch, kite::Event* event) {
        layer->onTouchMoved(touch, event);
    };
    listener->onTouchEnded = [layer](kite::Touch* touch, kite::Event* event) {
        layer->onTouchEnded(touch, event);
    };
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
}

void bindKeyReleases(kite::Layer* layer) {
    auto* listener = kite::EventListenerKeyboard::create();
    listener->onKeyReleased = [layer](kite::EventKeyboard::KeyCode code, kite::Event* event) {
        layer->onKeyReleased(code, event);
    };
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
}

}  // namespace input
