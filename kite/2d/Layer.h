#pragma once

#include <set>
#include <string>
#include <vector>

#include "kite/2d/Node.h"
#include "kite/base/EventKeyboard.h"
#include "kite/base/Touch.h"

namespace kite {

class Acceleration;
class Event;
class EventListener;
class EventListenerTouchOneByOne;

// A node that can switch on listeners for touches, keys and the accelerometer, bound to its
// own overridable handlers. The listeners are bound to the layer in the event dispatcher: they
// sleep while the layer is not running, and touches reach them in drawing order, the layer
// drawn last first.
class Layer : public Node {
public:
    // Null when init fails.
    static Layer* create();

    std::string getDescription() const override;
    // Content size = the director's window size.
    bool init() override;

    // On: a listener of the current touch mode and swallowing; off: the listener is removed.
    virtual void setTouchEnabled(bool enabled);
    virtual bool isTouchEnabled() const { return _touchEnabled; }
    // A change while touch is on replaces the listener by one with the new setting.
    virtual void setTouchMode(Touch::DispatchMode mode);
    virtual Touch::DispatchMode getTouchMode() const { return _touchMode; }
    virtual void setSwallowsTouches(bool swallowsTouches);
    virtual bool isSwallowsTouches() const { return _swallowsTouches; }

    // Also switches the device's accelerometer.
    virtual void setAccelerometerEnabled(bool enabled);
    virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    // Forwarded to the device only while the accelerometer is on and the layer runs.
    virtual void setAccelerometerInterval(double interval);

    virtual void setKeyboardEnabled(bool enabled);
    virtual bool isKeyboardEnabled() const { return _keyboardEnabled; }
    // The keyboard switch under its older name.
    virtual void setKeypadEnabled(bool enabled);
    virtual bool isKeypadEnabled() const { return _keyboardEnabled; }

    // One-by-one handlers. Claiming every touch is the default.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // All-at-once handlers.
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);
    virtual void onAcceleration(Acceleration* acceleration, Event* event);
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);

    // The older handler names. Nothing calls them; they answer as a layer that wants nothing.
    virtual bool ktTouchBegan(Touch* touch, Event* event);
    virtual void ktTouchMoved(Touch* touch, Event* event);
    virtual void ktTouchEnded(Touch* touch, Event* event);
    virtual void ktTouchCancelled(Touch* touch, Event* event);
    virtual void ktTouchesBegan(const std::set<Touch*>& touches, Event* event);
    virtual void ktTouchesMoved(const std::set<Touch*>& touches, Event* event);
    virtual void ktTouchesEnded(const std::set<Touch*>& touches, Event* event);
    virtual void ktTouchesCancelled(const std::set<Touch*>& touches, Event* event);
    virtual void didAccelerate(Acceleration* acceleration);
    virtual void registerWithTouchDispatcher();
    virtual void keyPressed(int keyCode);
    virtual void keyReleased(int keyCode);
    virtual void keyBackClicked();
    virtual void keyMenuClicked();

protected:
    Layer();

    // A one-by-one listener whose four callbacks are this layer's own handlers; the caller sets
    // swallowing and registers it.
    EventListenerTouchOneByOne* createOneByOneTouchListener();
    // Whether this layer and every node above it are visible: touches go only to what is shown.
    bool isShownWithAncestors() const;

    bool _touchEnabled = false;
    bool _accelerometerEnabled = false;
    bool _keyboardEnabled = false;
    // Held by the event dispatcher, not by the layer.
    EventListener* _touchListener = nullptr;
    EventListener* _keyboardListener = nullptr;
    EventListener* _accelerationListener = nullptr;

private:
    void addTouchListener();
    void removeListener(EventListener*& listener);

    Touch::DispatchMode _touchMode = Touch::DispatchMode::ALL_AT_ONCE;
    bool _swallowsTouches = true;
};

}  // namespace kite
