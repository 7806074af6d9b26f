#pragma once

#include "kite/base/Ref.h"

namespace kite {

// One accelerometer sample, as the platform reports it.
class Acceleration : public Ref {
public:
    Acceleration() = default;
    Acceleration(const Acceleration& other);
    Acceleration& operator=(const Acceleration& other);

    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;  // seconds
};

}  // namespace kite
