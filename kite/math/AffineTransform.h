#pragma once

#include "kite/math/Rect.h"
#include "kite/math/Vec2.h"

namespace kite {

// A 2D affine transform mapping (x, y) to (a·x + c·y + tx, b·x + d·y + ty). The default is
// the identity.
struct AffineTransform {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;
};

// Evaluated in double precision, rounded to float at the end.
Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
// The axis-aligned rectangle enclosing the four transformed corners of `rect`.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t);
// `t1` applied first, then `t2`.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
// The inverse of `t`, which must not be singular.
AffineTransform AffineTransformInvert(const AffineTransform& t);
// The 2D part of the column-major 4x4 matrix `m`.
void GLToCGAffine(const float* m, AffineTransform* t);

}  // namespace kite
