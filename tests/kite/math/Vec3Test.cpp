/*
 * Checks Vec3 normalisation, including the zero vector and very short vectors, the right-handed
 * cross product even when the output is an operand, and dot and subtract.
 */
#include "kite/math/Vec3.h"

#include <gtest/gtest.h>

namespace {

using kite::Vec3;

void expectVec3(const Vec3& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST(Vec3Test, NormalizeScalesToUnitLengthAndLeavesZeroAlone) {
    Vec3 v(3, 4, 0);
    v.normalize();
    expectVec3(v, 0.6f, 0.8f, 0.0f);

    Vec3 zero;
    zero.normalize();
    expectVec3(zero, 0, 0, 0);

    // The threshold applies to the length, not to its square: 3e-19, whose square is
    // below the tolerance, still normalises.
    Vec3 tiny(3e-19f, 0, 0);
    tiny.normalize();
    expectVec3(tiny, 1, 0, 0);

    Vec3 belowTolerance(1e-38f, 0, 0);
    belowTolerance.normalize();
    // A length of 1e-38 is below the threshold, so the vector is left exactly as it was.
    EXPECT_EQ(belowTolerance.x, 1e-38f);
}

TEST(Vec3Test, CrossFollowsTheRightHandRuleEvenIntoAnOperand) {
    Vec3 out;
    Vec3::cross(Vec3(1, 0, 0), Vec3(0, 1, 0), &out);
    expectVec3(out, 0, 0, 1);

    Vec3 a(1, 2, 3);
    Vec3::cross(a, Vec3(4, 5, 6), &a);
    // (1,2,3) × (4,5,6) = (2·6 − 3·5, 3·4 − 1·6, 1·5 − 2·4) = (-3, 6, -3), and the operand is read
    // fully before being overwritten.
    expectVec3(a, -3, 6, -3);
}

TEST(Vec3Test, DotAndSubtract) {
    // 1·4 + 2·(-5) + 3·6 = 12.
    EXPECT_FLOAT_EQ(Vec3::dot(Vec3(1, 2, 3), Vec3(4, -5, 6)), 12.0f);
    Vec3 d;
    Vec3::subtract(Vec3(1, 2, 3), Vec3(4, 6, 8), &d);
    expectVec3(d, -3, -4, -5);
}

}  // namespace
