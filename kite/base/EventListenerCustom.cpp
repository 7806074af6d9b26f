/*
 * Builds custom listeners whose identifier is the event name itself, so dispatching a name reaches
 * only listeners created with that name. init stores the typed callback and installs an adapter
 * that casts each event to EventCustom before calling it.
 */
#include "kite/base/EventListenerCustom.h"

#include "kite/base/Create.h"
#include "kite/base/EventCustom.h"

#include <new>

namespace kite {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const CustomCallback& callback) {
    return createWith(new (std::nothrow) EventListenerCustom(), &EventListenerCustom::init,
                      eventName, callback);
}

EventListenerCustom::EventListenerCustom() = default;

bool EventListenerCustom::init(const std::string& eventName, const CustomCallback& callback) {
    _onCustomEvent = callback;
    auto adapter = [this](Event* event) {
        if (_onCustomEvent) {
            _onCustomEvent(static_cast<EventCustom*>(event));
        }
    };
    return EventListener::init(Type::CUSTOM, eventName, adapter);
}

bool EventListenerCustom::checkAvailable() {
    // Unlike the keyboard and acceleration listeners, an empty callback makes this one
    // unavailable, so registration refuses it; the base check must pass as well.
    return EventListener::checkAvailable() && _onCustomEvent;
}

EventListenerCustom* EventListenerCustom::clone() {
    // The clone listens to the same name, read back from the identifier.
    return create(getListenerID(), _onCustomEvent);
}

}  // namespace kite
