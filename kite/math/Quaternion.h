#pragma once

#include "kite/math/Vec3.h"

namespace kite {

class Mat4;

// A rotation as a unit quaternion.
class Quaternion {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;

    // The rotation part of `m` (Mat4::getRotation); false, with *dst untouched, when an
    // axis of `m` has (near) zero length.
    static bool createFromRotationMatrix(const Mat4& m, Quaternion* dst);

    // The angles about X, Y and Z, in degrees, that the rotation stands for, as nodes take
    // them (Z turns clockwise). X and Z cover the whole turn; Y lies within ±90.
    Vec3 toRotation3D() const;
};

}  // namespace kite
