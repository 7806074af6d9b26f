/*
 * Edges are origin plus size, and the containment and overlap tests compare against inclusive
 * bounds.
 */
#include "kite/math/Rect.h"

#include <cmath>

#include "kite/math/MathBase.h"

namespace kite {

const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

void Rect::setRect(float x, float y, float width, float height) {
    origin = Vec2(x, y);
    size = Size(width, height);
}

bool Rect::equals(const Rect& other) const {
    return origin.equals(other.origin) && size.equals(other.size);
}

float Rect::getMinX() const {
    return origin.x;
}

float Rect::getMaxX() const {
    return origin.x + size.width;
}

float Rect::getMinY() const {
    return origin.y;
}

float Rect::getMaxY() const {
    return origin.y + size.height;
}

// Inclusive on all four sides: in the rect (0, 0, 10, 10) the point (10, 10) counts as inside.
bool Rect::containsPoint(const Vec2& point) const {
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() &&
           point.y <= getMaxY();
}

// They are apart only when one lies strictly beyond the other on some axis, so shared edges count
// as overlap.
bool Rect::intersectsRect(const Rect& other) const {
    return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() ||
             getMaxY() < other.getMinY() || other.getMaxY() < getMinY());
}

}  // namespace kite
