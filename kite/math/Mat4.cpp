/*
 * Builds and manipulates column-major 4x4 matrices: view, projection, rotation and translation
 * factories, decomposition into scale, rotation and translation, determinant and inverse, and
 * vector transforms. Each group of four elements is a column, and m[12] to m[14] hold the
 * translation. Determinant and inverse share the Minors helper, which computes the twelve 2x2
 * minors once; multiplication, vector transformation and transposition go through MathUtil. Each
 * factory overwrites all sixteen elements of its destination, except createPerspective on a
 * degenerate angle, which leaves it untouched.
 */
#include "kite/math/Mat4.h"

#include <cmath>
#include <cstring>

#include "kite/math/MathBase.h"
#include "kite/math/MathUtil.h"

namespace kite {
namespace {

// Half-angles this close to a multiple of a right angle have no usable tangent.
constexpr float kPerspectiveAngleTolerance = 1e-6f;
// Below this the trace of a rotation is too small to divide by.
constexpr float kTraceTolerance = 1e-6f;
// Used with fmod to find half-angles near a multiple of it.
constexpr float kHalfPi = 1.5707963267948966f;

float length(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vec3 scaled(const Vec3& v, float factor) {
    return Vec3(v.x * factor, v.y * factor, v.z * factor);
}

// The quaternion of the rotation whose columns are the unit axes x, y, z.
Quaternion quaternionFromAxes(const Vec3& x, const Vec3& y, const Vec3& z) {
    Quaternion q;
    // With the trace large enough, w comes from it. Example: the identity axes give trace 4, s =
    // 0.25, w = 1 and x = y = z = 0.
    float trace = 1.0f + x.x + y.y + z.z;
    if (trace > kTraceTolerance) {
        float s = 0.5f / std::sqrt(trace);
        q.w = 0.25f / s;
        q.x = (y.z - z.y) * s;
        q.y = (z.x - x.z) * s;
        q.z = (x.y - y.x) * s;
    } else if (x.x > y.y && x.x > z.z) {
        // Otherwise the largest diagonal element picks the component taken from the square root,
        // keeping the root's argument well above zero.
        float s = 0.5f / std::sqrt(1.0f + x.x - y.y - z.z);
        q.w = (y.z - z.y) * s;
        q.x = 0.25f / s;
        q.y = (y.x + x.y) * s;
        q.z = (z.x + x.z) * s;
    } else if (y.y > z.z) {
        float s = 0.5f / std::sqrt(1.0f + y.y - x.x - z.z);
        q.w = (z.x - x.z) * s;
        q.x = (y.x + x.y) * s;
        q.y = 0.25f / s;
        q.z = (z.y + y.z) * s;
    } else {
        float s = 0.5f / std::sqrt(1.0f + z.z - x.x - y.y);
        q.w = (x.y - y.x) * s;
        q.x = (z.x + x.z) * s;
        q.y = (z.y + y.z) * s;
        q.z = 0.25f / s;
    }
    return q;
}

// The 2x2 determinants of the first two columns (a) and of the last two (b), from which
// both the determinant and the adjugate follow.
struct Minors {
    float a0, a1, a2, a3, a4, a5;
    float b0, b1, b2, b3, b4, b5;

    explicit Minors(const float* m)
        : a0(m[0] * m[5] - m[1] * m[4]),
          a1(m[0] * m[6] - m[2] * m[4]),
          a2(m[0] * m[7] - m[3] * m[4]),
          a3(m[1] * m[6] - m[2] * m[5]),
          a4(m[1] * m[7] - m[3] * m[5]),
          a5(m[2] * m[7] - m[3] * m[6]),
          b0(m[8] * m[13] - m[9] * m[12]),
          b1(m[8] * m[14] - m[10] * m[12]),
          b2(m[8] * m[15] - m[11] * m[12]),
          b3(m[9] * m[14] - m[10] * m[13]),
          b4(m[9] * m[15] - m[11] * m[13]),
          b5(m[10] * m[15] - m[11] * m[14]) {}

    // Laplace expansion over the two column pairs: the signed sum of products of complementary
    // minors.
    float determinant() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }
};

}  // namespace

// A default-constructed matrix; createTranslation copies it before setting the translation.
const Mat4 Mat4::IDENTITY;

Mat4::Mat4(const float* values) {
    std::memcpy(m, values, sizeof(m));
}

void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst) {
    Vec3 upAxis = up;
    upAxis.normalize();
    Vec3 zAxis;
    // z points from the target to the eye, and x = up × z, y = z × x complete a right-handed
    // basis; normalizing y only trims rounding.
    Vec3::subtract(eye, target, &zAxis);
    zAxis.normalize();
    Vec3 xAxis;
    Vec3::cross(upAxis, zAxis, &xAxis);
    xAxis.normalize();
    Vec3 yAxis;
    Vec3::cross(zAxis, xAxis, &yAxis);
    yAxis.normalize();

    // Column by column: the rotation's rows are the axes, then the eye moved to the origin.
    // clang-format off
    const float values[16] = {
        xAxis.x, yAxis.x, zAxis.x, 0.0f,
        xAxis.y, yAxis.y, zAxis.y, 0.0f,
        xAxis.z, yAxis.z, zAxis.z, 0.0f,
        -Vec3::dot(xAxis, eye), -Vec3::dot(yAxis, eye), -Vec3::dot(zAxis, eye), 1.0f,
    };
    // clang-format on
    std::memcpy(dst->m, values, sizeof(values));
}

void Mat4::createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                        float targetZ, float upX, float upY, float upZ, Mat4* dst) {
    createLookAt(Vec3(eyeX, eyeY, eyeZ), Vec3(targetX, targetY, targetZ), Vec3(upX, upY, upZ), dst);
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar,
                             Mat4* dst) {
    // Half the field of view in radians; near 0 or 180 degrees it comes within tolerance of a
    // multiple of a right angle and dst is left as it was.
    float theta = fieldOfView * kDegreesToRadians * 0.5f;
    if (std::fabs(std::fmod(theta, kHalfPi)) < kPerspectiveAngleTolerance) {
        return;
    }
    // Example: 90 degrees gives theta = π/4 and f = 1; an aspect ratio of 2 then gives m[0] = 0.5.
    float f = 1.0f / std::tan(theta);
    float depth = zFar - zNear;
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = f / aspectRatio;
    dst->m[5] = f;
    dst->m[10] = -(zFar + zNear) / depth;
    // Copies -z into w for the perspective divide.
    dst->m[11] = -1.0f;
    dst->m[14] = -2.0f * zFar * zNear / depth;
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top,
                                       float zNear, float zFar, Mat4* dst) {
    std::memset(dst->m, 0, sizeof(dst->m));
    // Maps left..right to -1..1. Example: left 0 and right 100 give m[0] = 0.02 and m[12] = -1, so
    // x = 0 lands on -1 and x = 100 on 1.
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    // The negative z scale and the translation at m[14] map z = -zNear to -1 and z = -zFar to 1.
    dst->m[10] = 2.0f / (zNear - zFar);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (top + bottom) / (bottom - top);
    dst->m[14] = (zNear + zFar) / (zNear - zFar);
    dst->m[15] = 1.0f;
}

void Mat4::createRotation(const Quaternion& q, Mat4* dst) {
    // The unit-quaternion matrix built from doubled products; the quaternion is not normalized
    // here, so a non-unit one gives a matrix that is not a pure rotation.
    const float x2 = q.x + q.x;
    const float y2 = q.y + q.y;
    const float z2 = q.z + q.z;
    const float xx2 = q.x * x2, yy2 = q.y * y2, zz2 = q.z * z2;
    const float xy2 = q.x * y2, xz2 = q.x * z2, yz2 = q.y * z2;
    const float wx2 = q.w * x2, wy2 = q.w * y2, wz2 = q.w * z2;

    // clang-format off
    const float values[16] = {
        1.0f - yy2 - zz2, xy2 + wz2,        xz2 - wy2,        0.0f,
        xy2 - wz2,        1.0f - xx2 - zz2, yz2 + wx2,        0.0f,
        xz2 + wy2,        yz2 - wx2,        1.0f - xx2 - yy2, 0.0f,
        0.0f,             0.0f,             0.0f,             1.0f,
    };
    // clang-format on
    std::memcpy(dst->m, values, sizeof(values));
}

void Mat4::createTranslation(float x, float y, float z, Mat4* dst) {
    *dst = IDENTITY;
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const {
    // Translation needs no arithmetic, so a caller asking only for it returns before any square
    // root.
    if (translation != nullptr) {
        *translation = Vec3(m[12], m[13], m[14]);
    }
    if (scale == nullptr && rotation == nullptr) {
        return true;
    }

    Vec3 xAxis(m[0], m[1], m[2]);
    Vec3 yAxis(m[4], m[5], m[6]);
    Vec3 zAxis(m[8], m[9], m[10]);
    const float scaleX = length(xAxis);
    const float scaleY = length(yAxis);
    // The column lengths are the scales; the sign of z comes from the determinant below.
    const float lengthZ = length(zAxis);
    // A reflection shows as a negative determinant; it is carried by the z scale.
    const float scaleZ = determinant() < 0.0f ? -lengthZ : lengthZ;
    if (scale != nullptr) {
        *scale = Vec3(scaleX, scaleY, scaleZ);
    }
    if (rotation == nullptr) {
        return true;
    }
    // A near-zero axis cannot be normalized, so no rotation is reported, though scale and
    // translation were already written. Dividing z by the signed scale flips a reflected z axis
    // back to a proper rotation.
    if (scaleX < kMathTolerance || scaleY < kMathTolerance || lengthZ < kMathTolerance) {
        return false;
    }
    *rotation = quaternionFromAxes(scaled(xAxis, 1.0f / scaleX), scaled(yAxis, 1.0f / scaleY),
                                   scaled(zAxis, 1.0f / scaleZ));
    return true;
}

float Mat4::determinant() const {
    return Minors(m).determinant();
}

bool Mat4::getRotation(Quaternion* rotation) const {
    return decompose(nullptr, rotation, nullptr);
}

bool Mat4::inverse() {
    const Minors n(m);
    const float det = n.determinant();
    // A near-singular matrix returns false with m untouched.
    if (std::fabs(det) <= kMathTolerance) {
        return false;
    }

    // The adjugate: each entry is three elements of m times minors of the opposite column pair;
    // divided by the determinant it gives the inverse.
    const float adjugate[16] = {
        m[5] * n.b5 - m[6] * n.b4 + m[7] * n.b3,     -m[1] * n.b5 + m[2] * n.b4 - m[3] * n.b3,
        m[13] * n.a5 - m[14] * n.a4 + m[15] * n.a3,  -m[9] * n.a5 + m[10] * n.a4 - m[11] * n.a3,

        -m[4] * n.b5 + m[6] * n.b2 - m[7] * n.b1,    m[0] * n.b5 - m[2] * n.b2 + m[3] * n.b1,
        -m[12] * n.a5 + m[14] * n.a2 - m[15] * n.a1, m[8] * n.a5 - m[10] * n.a2 + m[11] * n.a1,

        m[4] * n.b4 - m[5] * n.b2 + m[7] * n.b0,     -m[0] * n.b4 + m[1] * n.b2 - m[3] * n.b0,
        m[12] * n.a4 - m[13] * n.a2 + m[15] * n.a0,  -m[8] * n.a4 + m[9] * n.a2 - m[11] * n.a0,

        -m[4] * n.b3 + m[5] * n.b1 - m[6] * n.b0,    m[0] * n.b3 - m[1] * n.b1 + m[2] * n.b0,
        -m[12] * n.a3 + m[13] * n.a1 - m[14] * n.a0, m[8] * n.a3 - m[9] * n.a1 + m[10] * n.a0,
    };
    MathUtil::multiplyMatrix(adjugate, 1.0f / det, m);
    return true;
}

Mat4 Mat4::getInversed() const {
    // For a singular matrix inverse leaves the copy as it was, so the caller gets the original
    // back.
    Mat4 copy = *this;
    copy.inverse();
    return copy;
}

void Mat4::multiply(const Mat4& other) {
    MathUtil::multiplyMatrix(m, other.m, m);
}

void Mat4::multiply(const Mat4& m1, const Mat4& m2, Mat4* dst) {
    MathUtil::multiplyMatrix(m1.m, m2.m, dst->m);
}

void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const {
    // Only x, y and z of the result are kept.
    float result[3];
    MathUtil::transformVec4(m, x, y, z, w, result);
    *dst = Vec3(result[0], result[1], result[2]);
}

void Mat4::transformVector(Vec4* vector) const {
    transformVector(*vector, vector);
}

void Mat4::transformVector(const Vec4& vector, Vec4* dst) const {
    // The input is copied first, so dst may be the same object as vector, which the in-place
    // overload relies on.
    const float v[4] = {vector.x, vector.y, vector.z, vector.w};
    float result[4];
    MathUtil::transformVec4(m, v, result);
    *dst = Vec4(result[0], result[1], result[2], result[3]);
}

void Mat4::translate(float x, float y, float z) {
    // Builds a translation matrix and multiplies it onto this one through multiply.
    Mat4 translation;
    createTranslation(x, y, z, &translation);
    multiply(translation);
}

void Mat4::transpose() {
    MathUtil::transposeMatrix(m, m);
}

}  // namespace kite
