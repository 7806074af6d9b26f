/*
 * Tests Vec2: equals() with a small tolerance against exact operator==, in-place arithmetic
 * against the returning operators and free functions, and rotation about a pivot. It also tests
 * isLineIntersect. That function reports where two infinite lines cross, as parameters along each
 * line, and leaves its outputs alone when there is no single crossing point.
 */
#include "kite/math/Vec2.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

using kite::Vec2;

TEST(Vec2Test, EqualsToleratesLessThanEpsilonWhileOperatorIsExact) {
    EXPECT_TRUE(Vec2(0, 0).equals(Vec2(1e-8f, 0)));
    // operator== compares exactly, so a difference of 1e-8 is a mismatch.
    EXPECT_FALSE(Vec2(0, 0) == Vec2(1e-8f, 0));
    EXPECT_FALSE(Vec2(0, 0).equals(Vec2(0, FLT_EPSILON)));
    EXPECT_TRUE(Vec2(3, 4) == Vec2(3, 4));
}

TEST(Vec2Test, ArithmeticInPlaceAndAsNewPoints) {
    Vec2 p(1, 2);
    p.add(Vec2(10, 20));
    EXPECT_EQ(p, Vec2(11, 22));
    p.subtract(Vec2(1, 1));
    EXPECT_EQ(p, Vec2(10, 21));
    p.set(Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(p, Vec2(0.5f, 0.5f));

    EXPECT_EQ(Vec2(1, 2) + Vec2(3, 5), Vec2(4, 7));
    EXPECT_EQ(Vec2(1, 2) - Vec2(3, 5), Vec2(-2, -3));
    EXPECT_EQ(kite::ktpAdd(Vec2(1, 2), Vec2(3, 5)), Vec2(4, 7));
    EXPECT_EQ(kite::ktpSub(Vec2(1, 2), Vec2(3, 5)), Vec2(-2, -3));
}

TEST(Vec2Test, RotateByAngleTurnsCounterClockwiseAboutThePivot) {
    const Vec2 point(3, 1);
    // Relative to the pivot (1, 1) the point is (2, 0). A quarter turn counter-clockwise gives (0,
    // 2), which is (1, 3) once the pivot is added back.
    Vec2 quarter = point.rotateByAngle(Vec2(1, 1), float(M_PI / 2));
    EXPECT_NEAR(quarter.x, 1.0f, 1e-6f);
    EXPECT_NEAR(quarter.y, 3.0f, 1e-6f);
    Vec2 half = point.rotateByAngle(Vec2(1, 1), float(M_PI));
    EXPECT_NEAR(half.x, -1.0f, 1e-6f);
    EXPECT_NEAR(half.y, 1.0f, 1e-6f);
    // rotateByAngle returns a new point and leaves the receiver unchanged.
    EXPECT_EQ(point, Vec2(3, 1));
}

// One isLineIntersect case: line a-b and line c-d, whether a hit is expected, and the expected s
// along a-b and t along c-d.
struct IntersectCase {
    const char* name;
    Vec2 a, b, c, d;
    bool hit;
    float s, t;
};

TEST(Vec2Test, IsLineIntersectGivesParametersAlongBothLines) {
    const float kUntouched = -99.0f;
    // For "beyond both segments" the lines cross at (3, 0), which is s = 3 along a-b and t = -1
    // along c-d. So parameters outside 0..1 still count as a hit.
    const IntersectCase cases[] = {
        {"axes", {0, 0}, {1, 0}, {0, -1}, {0, 1}, true, 0.0f, 0.5f},
        {"beyond both segments", {0, 0}, {1, 0}, {3, 1}, {3, 2}, true, 3.0f, -1.0f},
        {"diagonals", {0, 0}, {4, 4}, {0, 4}, {4, 0}, true, 0.5f, 0.5f},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false, kUntouched, kUntouched},
        {"overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false, kUntouched, kUntouched},
        {"AB undefined", {1, 1}, {1, 1}, {0, -1}, {0, 1}, false, kUntouched, kUntouched},
        {"CD undefined", {0, 0}, {1, 0}, {2, 2}, {2, 2}, false, kUntouched, kUntouched},
    };
    for (const IntersectCase& c : cases) {
        SCOPED_TRACE(c.name);
        float s = kUntouched;
        float t = kUntouched;
        EXPECT_EQ(Vec2::isLineIntersect(c.a, c.b, c.c, c.d, &s, &t), c.hit);
        // On a miss, s and t must keep the sentinel, so the parallel, overlapping and single-point
        // cases write no output.
        EXPECT_FLOAT_EQ(s, c.s);
        EXPECT_FLOAT_EQ(t, c.t);
    }
}

TEST(Vec2Test, IsLineIntersectAcceptsMissingOutputs) {
    float t = 0;
    // A null pointer for s is accepted, and t is still written.
    EXPECT_TRUE(Vec2::isLineIntersect({0, 0}, {1, 0}, {0, -1}, {0, 1}, nullptr, &t));
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_TRUE(Vec2::isLineIntersect({0, 0}, {1, 0}, {0, -1}, {0, 1}));
}

}  // namespace
