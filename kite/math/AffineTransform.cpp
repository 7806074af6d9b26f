/*
 * Applies, combines and inverts 2D affine transforms over Vec2 and Rect, and extracts one from a
 * column-major 4x4 matrix.
 */
#include "kite/math/AffineTransform.h"

#include <algorithm>

namespace kite {

Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t) {
    const double x = point.x;
    const double y = point.y;
    return Vec2(static_cast<float>(double(t.a) * x + double(t.c) * y + t.tx),
                static_cast<float>(double(t.b) * x + double(t.d) * y + t.ty));
}

Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t) {
    // All four corners are needed: under rotation or skew any of them can be the extreme one.
    const Vec2 corners[4] = {
        PointApplyAffineTransform(Vec2(rect.getMinX(), rect.getMinY()), t),
        PointApplyAffineTransform(Vec2(rect.getMaxX(), rect.getMinY()), t),
        PointApplyAffineTransform(Vec2(rect.getMinX(), rect.getMaxY()), t),
        PointApplyAffineTransform(Vec2(rect.getMaxX(), rect.getMaxY()), t),
    };
    Vec2 low = corners[0];
    Vec2 high = corners[0];
    for (const Vec2& corner : corners) {
        low = Vec2(std::min(low.x, corner.x), std::min(low.y, corner.y));
        high = Vec2(std::max(high.x, corner.x), std::max(high.y, corner.y));
    }
    return Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    // A point goes through t1's linear part and translation first, then t2's, so t2's translation
    // is added last.
    return {t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

AffineTransform AffineTransformInvert(const AffineTransform& t) {
    // Example: a = d = 2 and tx = 4 give k = 1/4, a' = 0.5 and tx' = -2, undoing x to 2x + 4.
    const float k = 1.0f / (t.a * t.d - t.b * t.c);
    return {t.d * k,
            -t.b * k,
            -t.c * k,
            t.a * k,
            k * (t.c * t.ty - t.d * t.tx),
            k * (t.b * t.tx - t.a * t.ty)};
}

// In column-major order m[0], m[1] are the first column's x and y, m[4], m[5] the second's, and
// m[12], m[13] the translation.
void GLToCGAffine(const float* m, AffineTransform* t) {
    *t = {m[0], m[1], m[4], m[5], m[12], m[13]};
}

}  // namespace kite
