#pragma once

#include "kite/base/Acceleration.h"
#include "kite/base/Event.h"

namespace kite {

// An accelerometer sample delivered to acceleration listeners.
class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acc);

    Acceleration* getAcceleration() { return &_acc; }

private:
    Acceleration _acc;
};

}  // namespace kite
