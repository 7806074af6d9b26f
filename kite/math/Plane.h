#pragma once

#include "kite/math/Vec3.h"

namespace kite {

// A plane as its normal and its distance from the origin.
class Plane {
public:
    Vec3 normal{0.0f, 0.0f, 1.0f};
    float distance = 0.0f;
};

}  // namespace kite
