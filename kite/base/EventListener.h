#pragma once

#include "kite/base/Ref.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kite {

class Event;
class Node;

// Receives the events of one listener identifier from the EventDispatcher. Registered either
// with a fixed priority or bound to a node (scene-graph priority); see EventDispatcher.
class EventListener : public Ref {
public:
    enum class Type : int32_t {
        UNKNOWN = 0,
        TOUCH_ONE_BY_ONE = 1,
        TOUCH_ALL_AT_ONCE = 2,
        KEYBOARD = 3,
        ACCELERATION = 5,
        CUSTOM = 8,
    };

    using ListenerID = std::string;

    ~EventListener() override;

    // Whether the listener has what it needs to be registered.
    virtual bool checkAvailable();
    // A new autoreleased listener with the same callbacks, unregistered and paused.
    virtual EventListener* clone() = 0;

    // A disabled listener receives nothing.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    bool isRegistered() const { return _isRegistered; }
    bool isPaused() const { return _paused; }
    int getFixedPriority() const { return _fixedPriority; }
    Node* getAssociatedNode() const { return _node; }

protected:
    EventListener();

    bool init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

    // What the dispatcher calls for events other than touches.
    std::function<void(Event*)> _onEvent;

private:
    friend class EventDispatcher;

    Type _type = Type::UNKNOWN;
    ListenerID _listenerID;
    bool _isRegistered = false;
    int _fixedPriority = 0;
    Node* _node = nullptr;  // not retained
    bool _paused = true;
    bool _isEnabled = true;
};

}  // namespace kite
