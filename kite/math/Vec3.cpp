/*
 * Dot and cross products, subtraction and in-place normalisation; cross copies its operands into
 * arrays for the MathUtil kernel.
 */
#include "kite/math/Vec3.h"

#include <cmath>

#include "kite/math/MathBase.h"
#include "kite/math/MathUtil.h"

namespace kite {

const Vec3 Vec3::ZERO(0.0f, 0.0f, 0.0f);

float Vec3::dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void Vec3::cross(const Vec3& a, const Vec3& b, Vec3* dst) {
    const float va[3] = {a.x, a.y, a.z};
    const float vb[3] = {b.x, b.y, b.z};
    float out[3];
    MathUtil::crossVec3(va, vb, out);
    *dst = Vec3(out[0], out[1], out[2]);
}

void Vec3::subtract(const Vec3& a, const Vec3& b, Vec3* dst) {
    *dst = Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

void Vec3::normalize() {
    // n starts as the squared length, so an exact 1 skips the square root.
    float n = x * x + y * y + z * z;
    if (n == 1.0f) {
        return;
    }
    n = std::sqrt(n);
    // Vectors shorter than kMathTolerance are left unchanged instead of being divided by near
    // zero.
    if (n < kMathTolerance) {
        return;
    }
    n = 1.0f / n;
    x *= n;
    y *= n;
    z *= n;
}

}  // namespace kite
