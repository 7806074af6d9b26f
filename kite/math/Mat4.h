#pragma once

#include "kite/math/Quaternion.h"
#include "kite/math/Vec3.h"
#include "kite/math/Vec4.h"

namespace kite {

// A 4x4 float matrix, column-major as GL expects: m[0..3] is the first column and the
// translation sits in m[12], m[13], m[14]. Element (row r, column c) is m[c * 4 + r].
class Mat4 {
public:
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr Mat4() = default;
    // Sixteen values, column-major.
    explicit Mat4(const float* values);

    // The right-handed view matrix of an eye at `eye` looking at `target`.
    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    static void createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                             float targetZ, float upX, float upY, float upZ, Mat4* dst);
    // The GL perspective projection; `fieldOfView` is vertical, in degrees. A half-angle on
    // a multiple of a right angle has no projection: *dst is then left as it was.
    static void createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar,
                                  Mat4* dst);
    // The GL orthographic projection of the given box.
    static void createOrthographicOffCenter(float left, float right, float bottom, float top,
                                            float zNear, float zFar, Mat4* dst);
    // The rotation of the unit quaternion `q`.
    static void createRotation(const Quaternion& q, Mat4* dst);
    static void createTranslation(float x, float y, float z, Mat4* dst);

    // Splits into scale, rotation and translation; any of them may be null. The z scale
    // carries the sign of the determinant. False, with *rotation untouched, when a rotation
    // is asked and an axis has (near) zero length.
    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
    float determinant() const;
    bool getRotation(Quaternion* rotation) const;

    // Inverts in place; false, with the matrix unchanged, when it is singular.
    bool inverse();
    // An inverted copy, or an unchanged copy of a singular matrix.
    Mat4 getInversed() const;

    // this = this × other.
    void multiply(const Mat4& other);
    // *dst = m1 × m2; dst may be m1 or m2.
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst);

    // *dst = the x, y, z of this × (x, y, z, w).
    void transformVector(float x, float y, float z, float w, Vec3* dst) const;
    // *vector = this × *vector.
    void transformVector(Vec4* vector) const;
    // *dst = this × vector.
    void transformVector(const Vec4& vector, Vec4* dst) const;

    // this = this × translation(x, y, z).
    void translate(float x, float y, float z);
    void transpose();

    static const Mat4 IDENTITY;
};

}  // namespace kite
