/*
 * Covers Rect and Size: edges computed from origin plus size, point containment and rectangle
 * intersection that both count touching edges, and equals() comparisons that allow a tiny
 * difference.
 */
#include "kite/math/Rect.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

using kite::Rect;
using kite::Size;
using kite::Vec2;

TEST(RectTest, EdgesAreMeasuredFromTheOrigin) {
    Rect r(-1, 2, 10, 20);
    EXPECT_EQ(r.getMinX(), -1.0f);
    // Max X is origin plus width: -1 + 10 = 9.
    EXPECT_EQ(r.getMaxX(), 9.0f);
    EXPECT_EQ(r.getMinY(), 2.0f);
    EXPECT_EQ(r.getMaxY(), 22.0f);
    r.setRect(1, 1, 2, 2);
    EXPECT_EQ(r.getMaxX(), 3.0f);
}

TEST(RectTest, ContainsPointIncludesTheEdges) {
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint(Vec2(10, 10)));
    EXPECT_TRUE(r.containsPoint(Vec2(0, 0)));
    EXPECT_TRUE(r.containsPoint(Vec2(5, 10)));
    EXPECT_FALSE(r.containsPoint(Vec2(10.001f, 5)));
    EXPECT_FALSE(r.containsPoint(Vec2(5, -0.001f)));
}

TEST(RectTest, RectanglesSharingAnEdgeIntersect) {
    const Rect r(0, 0, 10, 10);
    // Touching along x = 10 counts as intersecting, and so does touching along y = 10 or lying
    // fully inside; a gap of 0.5 does not.
    EXPECT_TRUE(r.intersectsRect(Rect(10, 0, 5, 5)));
    EXPECT_TRUE(r.intersectsRect(Rect(-5, 10, 5, 5)));
    EXPECT_TRUE(r.intersectsRect(Rect(2, 2, 1, 1)));
    EXPECT_FALSE(r.intersectsRect(Rect(10.5f, 0, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(0, -6, 5, 5)));
}

TEST(RectTest, EqualsToleratesLessThanEpsilon) {
    EXPECT_TRUE(Rect(0, 0, 1, 1).equals(Rect(1e-8f, 0, 1, 1 + 1e-8f)));
    // A difference of twice FLT_EPSILON in width or in origin is rejected, while 1e-8 is accepted.
    EXPECT_FALSE(Rect(0, 0, 1, 1).equals(Rect(0, 0, 1 + 2 * FLT_EPSILON, 1)));
    EXPECT_FALSE(Rect(0, 0, 1, 1).equals(Rect(0, 2 * FLT_EPSILON, 1, 1)));
    EXPECT_TRUE(Rect::ZERO.equals(Rect()));

    Size s;
    s.setSize(3, 4);
    // Size equality likewise accepts a difference of 1e-7 but not one of 0.001.
    EXPECT_TRUE(s.equals(Size(3, 4 + 1e-7f)));
    EXPECT_FALSE(s.equals(Size(3, 4.001f)));
    EXPECT_TRUE(Size::ZERO.equals(Size()));
}

}  // namespace
