/*
 * Declares the accelerometer listener, built only through create, since the constructor and init
 * are private.
 */
#pragma once

#include "kite/base/EventListener.h"

#include <functional>

namespace kite {

class Acceleration;

// Receives accelerometer samples.
class EventListenerAcceleration : public EventListener {
public:
    // Shared by every acceleration listener, so all of them fall under one dispatcher identifier.
    static const ListenerID LISTENER_ID;

    using AccelerationCallback = std::function<void(Acceleration*, Event*)>;

    static EventListenerAcceleration* create(const AccelerationCallback& callback);

    bool checkAvailable() override;
    EventListenerAcceleration* clone() override;

private:
    EventListenerAcceleration();
    bool init(const AccelerationCallback& callback);

    // Kept so that clone can copy it; it may be empty.
    AccelerationCallback _onAccelerationEvent;
};

}  // namespace kite
