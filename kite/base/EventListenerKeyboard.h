/*
 * Declares the keyboard listener, whose two callbacks are public fields the caller sets after
 * create.
 */
#pragma once

#include "kite/base/EventKeyboard.h"
#include "kite/base/EventListener.h"

#include <functional>

namespace kite {

// Receives key presses and releases.
class EventListenerKeyboard : public EventListener {
public:
    // Shared by every keyboard listener.
    static const ListenerID LISTENER_ID;

    using KeyCallback = std::function<void(EventKeyboard::KeyCode, Event*)>;

    static EventListenerKeyboard* create();

    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;

    // Either may stay empty, but not both at registration.
    KeyCallback onKeyPressed;
    KeyCallback onKeyReleased;

private:
    EventListenerKeyboard();
    bool init();
};

}  // namespace kite
