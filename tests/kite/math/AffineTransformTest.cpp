/*
 * Checks the 2D affine helpers on AffineTransform values written as {a, b, c, d, tx, ty}, where a
 * point maps to (a x + c y + tx, b x + d y + ty). The tests cover point and rectangle mapping, the
 * order of concatenation, inversion and extraction from a Mat4.
 */
#include "kite/math/AffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kite/math/Mat4.h"

namespace {

using kite::AffineTransform;
using kite::Rect;
using kite::Vec2;

void expectPoint(const Vec2& p, float x, float y) {
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
}

const AffineTransform kQuarterTurn = {0, 1, -1, 0, 0, 0};

TEST(AffineTransformTest, PointIsMappedInDoublePrecision) {
    // (1, 2) gives x = 2 + 10 + 11 = 23 and y = 3 + 14 + 13 = 30.
    expectPoint(kite::PointApplyAffineTransform(Vec2(1, 2), {2, 3, 5, 7, 11, 13}), 23, 30);
    // In float, 1e8 + 1 rounds back to 1e8 and the 1 is lost.
    const AffineTransform cancelling = {1e8f, 0, 1, 0, -1e8f, 0};
    EXPECT_EQ(kite::PointApplyAffineTransform(Vec2(1, 1), cancelling).x, 1.0f);
}

TEST(AffineTransformTest, RectIsTheBoxAroundTheMappedCorners) {
    Rect turned = kite::RectApplyAffineTransform(Rect(1, 2, 3, 4), kQuarterTurn);
    // kQuarterTurn maps (x, y) to (-y, x), so the corners of Rect(1, 2, 3, 4) span x from -6 to -2
    // and y from 1 to 4.
    EXPECT_TRUE(turned.equals(Rect(-6, 1, 4, 3)));

    const float kCos = std::cos(0.5f), kSin = std::sin(0.5f);
    Rect rotated =
        kite::RectApplyAffineTransform(Rect(0, 0, 2, 1), {kCos, kSin, -kSin, kCos, 0, 0});
    EXPECT_NEAR(rotated.getMinX(), -kSin, 1e-6f);
    EXPECT_NEAR(rotated.getMaxX(), 2 * kCos, 1e-6f);
    EXPECT_NEAR(rotated.getMinY(), 0, 1e-6f);
    EXPECT_NEAR(rotated.getMaxY(), 2 * kSin + kCos, 1e-6f);
}

TEST(AffineTransformTest, ConcatAppliesTheFirstTransformFirst) {
    const AffineTransform moveRight = {1, 0, 0, 1, 10, 0};
    const AffineTransform t = kite::AffineTransformConcat(moveRight, kQuarterTurn);
    // (1, 0) moves to (11, 0) and then turns to (0, 11). In the other order it turns to (0, 1) and
    // then moves to (10, 1).
    expectPoint(kite::PointApplyAffineTransform(Vec2(1, 0), t), 0, 11);
    const AffineTransform other = kite::AffineTransformConcat(kQuarterTurn, moveRight);
    expectPoint(kite::PointApplyAffineTransform(Vec2(1, 0), other), 10, 1);
}

TEST(AffineTransformTest, InvertUndoesTheTransform) {
    const AffineTransform t = {2, 1, -1, 3, 5, -4};
    const AffineTransform inverse = kite::AffineTransformInvert(t);
    const Vec2 p(7, -3);
    expectPoint(kite::PointApplyAffineTransform(kite::PointApplyAffineTransform(p, t), inverse),
                p.x, p.y);
    const AffineTransform identity = kite::AffineTransformConcat(t, inverse);
    EXPECT_NEAR(identity.a, 1, 1e-6f);
    EXPECT_NEAR(identity.b, 0, 1e-6f);
    EXPECT_NEAR(identity.tx, 0, 1e-6f);
    EXPECT_NEAR(identity.ty, 0, 1e-6f);
}

TEST(AffineTransformTest, GLToCGAffineKeepsThe2DPartOfAMatrix) {
    kite::Mat4 m;
    kite::Mat4::createTranslation(5, 6, 7, &m);
    m.m[0] = 2;
    m.m[1] = 3;
    m.m[4] = -1;
    m.m[5] = 4;
    AffineTransform t;
    // The matrix is column-major, so m[12] and m[13] hold the translation that the affine form
    // must keep.
    kite::GLToCGAffine(m.m, &t);
    kite::Vec3 expected;
    m.transformVector(1.5f, -2, 0, 1, &expected);
    // Both sides must give (3 + 2 + 5, 4.5 - 8 + 6) = (10, 2.5).
    expectPoint(kite::PointApplyAffineTransform(Vec2(1.5f, -2), t), expected.x, expected.y);
}

}  // namespace
