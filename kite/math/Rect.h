#pragma once

#include "kite/math/Size.h"
#include "kite/math/Vec2.h"

namespace kite {

// An axis-aligned rectangle; its edges belong to it.
class Rect {
public:
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height)
        : origin(x, y), size(width, height) {}

    void setRect(float x, float y, float width, float height);
    // Origins by Vec2::equals, sizes within kMathEpsilon.
    bool equals(const Rect& other) const;

    float getMinX() const;
    float getMaxX() const;
    float getMinY() const;
    float getMaxY() const;

    bool containsPoint(const Vec2& point) const;
    // Rectangles that only touch intersect.
    bool intersectsRect(const Rect& other) const;

    static const Rect ZERO;
};

}  // namespace kite
