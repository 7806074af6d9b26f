/*
 * Creates touch listeners holding one public callback per touch phase. init passes no generic
 * callback, since the dispatcher picks the phase callback for the touch code itself.
 */
#include "kite/base/EventListenerTouchAllAtOnce.h"

#include <new>

#include "kite/base/Create.h"

namespace kite {

const EventListener::ListenerID EventListenerTouchAllAtOnce::LISTENER_ID = "__kt_touch_all_at_once";

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return createWith(new (std::nothrow) EventListenerTouchAllAtOnce(),
                      &EventListenerTouchAllAtOnce::init);
}

EventListenerTouchAllAtOnce::EventListenerTouchAllAtOnce() = default;

bool EventListenerTouchAllAtOnce::init() {
    return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr);
}

bool EventListenerTouchAllAtOnce::checkAvailable() {
    // One phase callback is enough; a listener with none is refused at registration.
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() {
    // init takes none of the four callbacks, so they are copied after create.
    auto* ret = create();
    if (!ret) {
        return nullptr;
    }
    ret->onTouchesBegan = onTouchesBegan;
    ret->onTouchesMoved = onTouchesMoved;
    ret->onTouchesEnded = onTouchesEnded;
    ret->onTouchesCancelled = onTouchesCancelled;
    return ret;
}

}  // namespace kite
