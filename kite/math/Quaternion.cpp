#include "kite/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "kite/math/Mat4.h"
#include "kite/math/MathBase.h"

namespace kite {

bool Quaternion::createFromRotationMatrix(const Mat4& m, Quaternion* dst) {
    return m.getRotation(dst);
}

Vec3 Quaternion::toRotation3D() const {
    const float rotationX = std::atan2(2 * (w * x + y * z), 1 - 2 * (x * x + y * y));
    // Rounding can push the sine a hair past 1, where asin has no answer.
    const float rotationY = std::asin(std::clamp(2 * (w * y - x * z), -1.0f, 1.0f));
    const float rotationZ = std::atan2(2 * (w * z + x * y), 1 - 2 * (y * y + z * z));
    return Vec3(rotationX * kRadiansToDegrees, rotationY * kRadiansToDegrees,
                -rotationZ * kRadiansToDegrees);
}

}  // namespace kite
