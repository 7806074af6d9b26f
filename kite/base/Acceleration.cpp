#include "kite/base/Acceleration.h"

namespace kite {

// A copy is a new object: it takes the sample, not the reference count or identity.
Acceleration::Acceleration(const Acceleration& other)
    : Ref(), x(other.x), y(other.y), z(other.z), timestamp(other.timestamp) {}

Acceleration& Acceleration::operator=(const Acceleration& other) {
    x = other.x;
    y = other.y;
    z = other.z;
    timestamp = other.timestamp;
    return *this;
}

}  // namespace kite
