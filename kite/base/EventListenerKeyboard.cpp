/*
 * Routes keyboard events to one of two public callbacks, chosen by the event's pressed flag. The
 * callbacks are plain members set after create, and the adapter reads them at each event, so later
 * assignments take effect.
 */
#include "kite/base/EventListenerKeyboard.h"

#include <new>

#include "kite/base/Create.h"

namespace kite {

const EventListener::ListenerID EventListenerKeyboard::LISTENER_ID = "__kt_keyboard";

EventListenerKeyboard* EventListenerKeyboard::create() {
    return createWith(new (std::nothrow) EventListenerKeyboard(), &EventListenerKeyboard::init);
}

EventListenerKeyboard::EventListenerKeyboard() = default;

bool EventListenerKeyboard::init() {
    auto adapter = [this](Event* event) {
        auto* keyEvent = static_cast<EventKeyboard*>(event);
        // A pressed event goes to onKeyPressed and a released one to onKeyReleased; an empty
        // choice does nothing, so a listener with one callback ignores the other kind.
        const KeyCallback& callback = keyEvent->isPressed() ? onKeyPressed : onKeyReleased;
        if (callback) {
            callback(keyEvent->getKeyCode(), event);
        }
    };
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, adapter);
}

bool EventListenerKeyboard::checkAvailable() {
    // With neither callback set, registration refuses the listener.
    return onKeyPressed || onKeyReleased;
}

EventListenerKeyboard* EventListenerKeyboard::clone() {
    // init takes no callbacks, so they are copied onto the new listener after create.
    auto* ret = create();
    if (!ret) {
        return nullptr;
    }
    ret->onKeyPressed = onKeyPressed;
    ret->onKeyReleased = onKeyReleased;
    return ret;
}

}  // namespace kite
