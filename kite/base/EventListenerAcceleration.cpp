/*
 * Wraps a callback that takes an acceleration sample into the generic event callback the
 * dispatcher calls, under the shared acceleration identifier. init stores the caller's callback
 * and installs an adapter that casts the event and passes on its sample; clone builds a fresh
 * listener from the stored callback.
 */
#include "kite/base/EventListenerAcceleration.h"

#include "kite/base/Create.h"
#include "kite/base/EventAcceleration.h"

#include <new>

namespace kite {

const EventListener::ListenerID EventListenerAcceleration::LISTENER_ID = "__kt_acceleration";

EventListenerAcceleration* EventListenerAcceleration::create(const AccelerationCallback& callback) {
    return createWith(new (std::nothrow) EventListenerAcceleration(),
                      &EventListenerAcceleration::init, callback);
}

EventListenerAcceleration::EventListenerAcceleration() = default;

bool EventListenerAcceleration::init(const AccelerationCallback& callback) {
    _onAccelerationEvent = callback;
    // The adapter captures this and reads the member at each call, not a copy taken at init.
    auto adapter = [this](Event* event) {
        // Registration accepts an empty callback, so the call is guarded.
        if (_onAccelerationEvent) {
            auto* accEvent = static_cast<EventAcceleration*>(event);
            _onAccelerationEvent(accEvent->getAcceleration(), event);
        }
    };
    return EventListener::init(Type::ACCELERATION, LISTENER_ID, adapter);
}

// An empty callback is tolerated by the adapter's guard, so nothing is required.
bool EventListenerAcceleration::checkAvailable() {
    return true;
}

EventListenerAcceleration* EventListenerAcceleration::clone() {
    return create(_onAccelerationEvent);
}

}  // namespace kite
