/*
 * Gives a layer three switchable inputs, touches, keys and the accelerometer, each a listener
 * registered with the event dispatcher at scene-graph priority against this layer and forwarding
 * to the layer's virtual handlers. Each switch first compares with its flag, so a repeated call
 * does nothing, and the keyboard and accelerometer switches remove any old listener before adding
 * one. A change of touch mode or swallowing while touch is on turns touch off and on again to
 * build a listener with the new setting. The default handlers do nothing, except that onTouchBegan
 * claims every touch and ktTouchBegan declines.
 */
#include "kite/2d/Layer.h"

#include <cstdio>
#include <new>

#include "kite/base/Create.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerAcceleration.h"
#include "kite/base/EventListenerKeyboard.h"
#include "kite/base/EventListenerTouchAllAtOnce.h"
#include "kite/base/EventListenerTouchOneByOne.h"
#include "kite/platform/Device.h"

namespace kite {

Layer* Layer::create() {
    return createWith(new (std::nothrow) Layer(), &Layer::init);
}

Layer::Layer() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool Layer::init() {
    setContentSize(_director->getWinSize());
    return true;
}

std::string Layer::getDescription() const {
    char text[48];
    // The widest decimal form of the tag still fits the 48-byte buffer.
    std::snprintf(text, sizeof(text), "<Layer | Tag = %d>", _tag);
    return text;
}

// The pointer is taken by reference so the layer's field is cleared along with the dispatcher's
// entry; a null listener is left alone.
void Layer::removeListener(EventListener*& listener) {
    if (listener) {
        _eventDispatcher->removeEventListener(listener);
        listener = nullptr;
    }
}

// --- Touches ------------------------------------------------------------------------------

void Layer::setTouchEnabled(bool enabled) {
    if (_touchEnabled == enabled) {
        return;
    }
    _touchEnabled = enabled;
    // Enabling adds a listener only when none is held, so no second one is registered.
    if (!enabled) {
        removeListener(_touchListener);
    } else if (!_touchListener) {
        addTouchListener();
    }
}

EventListenerTouchOneByOne* Layer::createOneByOneTouchListener() {
    auto* listener = EventListenerTouchOneByOne::create();
    // The answer of onTouchBegan decides whether this listener claims the touch.
    listener->onTouchBegan = [this](Touch* touch, Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) {
        onTouchCancelled(touch, event);
    };
    return listener;
}

bool Layer::isShownWithAncestors() const {
    // Walks up the parent chain; one hidden node anywhere above hides the layer.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

void Layer::addTouchListener() {
    // Only the one-by-one listener takes the swallowing setting; the all-at-once one is built
    // without it.
    if (_touchMode == Touch::DispatchMode::ONE_BY_ONE) {
        auto* listener = createOneByOneTouchListener();
        listener->setSwallowTouches(_swallowsTouches);
        _touchListener = listener;
    } else {
        auto* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesBegan(touches, event);
        };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesMoved(touches, event);
        };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesEnded(touches, event);
        };
        listener->onTouchesCancelled = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesCancelled(touches, event);
        };
        _touchListener = listener;
    }
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void Layer::setTouchMode(Touch::DispatchMode mode) {
    if (_touchMode == mode) {
        return;
    }
    _touchMode = mode;
    // Turning touch off and on replaces the listener with one of the new mode.
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setSwallowsTouches(bool swallowsTouches) {
    if (_swallowsTouches == swallowsTouches) {
        return;
    }
    _swallowsTouches = swallowsTouches;
    // Swallowing is applied only when a listener is built, so a listener already registered is
    // replaced to pick it up.
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

bool Layer::onTouchBegan(Touch*, Event*) {
    return true;
}

void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}

// --- Accelerometer ------------------------------------------------------------------------

void Layer::setAccelerometerEnabled(bool enabled) {
    if (_accelerometerEnabled == enabled) {
        return;
    }
    _accelerometerEnabled = enabled;
    // The device follows the flag, and removing first leaves at most one listener registered.
    Device::setAccelerometerEnabled(enabled);
    removeListener(_accelerationListener);
    if (enabled) {
        _accelerationListener =
            EventListenerAcceleration::create([this](Acceleration* acceleration, Event* event) {
                onAcceleration(acceleration, event);
            });
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_accelerationListener, this);
    }
}

void Layer::setAccelerometerInterval(double interval) {
    // The interval is not stored, so one given while the accelerometer is off or the layer is not
    // running never reaches the device.
    if (_accelerometerEnabled && _running) {
        Device::setAccelerometerInterval(static_cast<float>(interval));
    }
}

void Layer::onAcceleration(Acceleration*, Event*) {}

// --- Keyboard -----------------------------------------------------------------------------

void Layer::setKeyboardEnabled(bool enabled) {
    if (_keyboardEnabled == enabled) {
        return;
    }
    _keyboardEnabled = enabled;
    // Clearing first leaves at most one keyboard listener registered.
    removeListener(_keyboardListener);
    if (enabled) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [this](EventKeyboard::KeyCode keyCode, Event* event) {
            onKeyPressed(keyCode, event);
        };
        listener->onKeyReleased = [this](EventKeyboard::KeyCode keyCode, Event* event) {
            onKeyReleased(keyCode, event);
        };
        _keyboardListener = listener;
        _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    // Same flag and listener as setKeyboardEnabled.
    setKeyboardEnabled(enabled);
}

void Layer::onKeyPressed(EventKeyboard::KeyCode, Event*) {}
void Layer::onKeyReleased(EventKeyboard::KeyCode, Event*) {}

// --- Older handler names ------------------------------------------------------------------

bool Layer::ktTouchBegan(Touch*, Event*) {
    // False declines the touch, the answer of a layer that wants nothing.
    return false;
}

void Layer::ktTouchMoved(Touch*, Event*) {}
void Layer::ktTouchEnded(Touch*, Event*) {}
void Layer::ktTouchCancelled(Touch*, Event*) {}
void Layer::ktTouchesBegan(const std::set<Touch*>&, Event*) {}
void Layer::ktTouchesMoved(const std::set<Touch*>&, Event*) {}
void Layer::ktTouchesEnded(const std::set<Touch*>&, Event*) {}
void Layer::ktTouchesCancelled(const std::set<Touch*>&, Event*) {}
void Layer::didAccelerate(Acceleration*) {}
void Layer::registerWithTouchDispatcher() {}
void Layer::keyPressed(int) {}
void Layer::keyReleased(int) {}
void Layer::keyBackClicked() {}
void Layer::keyMenuClicked() {}

}  // namespace kite
