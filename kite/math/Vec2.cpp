/*
 * 2D point arithmetic: component-wise helpers and operators, exact and tolerant comparison,
 * rotation about a pivot, and line intersection by Cramer's rule.
 */
#include "kite/math/Vec2.h"

#include <cmath>

#include "kite/math/MathBase.h"

namespace kite {

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);

void Vec2::set(const Vec2& v) {
    x = v.x;
    y = v.y;
}

void Vec2::add(const Vec2& v) {
    x += v.x;
    y += v.y;
}

void Vec2::subtract(const Vec2& v) {
    x -= v.x;
    y -= v.y;
}

Vec2 Vec2::operator+(const Vec2& v) const {
    return Vec2(x + v.x, y + v.y);
}

Vec2 Vec2::operator-(const Vec2& v) const {
    return Vec2(x - v.x, y - v.y);
}

bool Vec2::operator==(const Vec2& v) const {
    return x == v.x && y == v.y;
}

bool Vec2::equals(const Vec2& v) const {
    return std::fabs(x - v.x) < kMathEpsilon && std::fabs(y - v.y) < kMathEpsilon;
}

// Moves the pivot to the origin, applies the 2D rotation matrix and moves back; (1, 0) about (0,
// 0) by pi/2 gives (0, 1) up to rounding.
Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const {
    Vec2 d = *this - pivot;
    float cosine = std::cos(angle);
    float sine = std::sin(angle);
    return pivot + Vec2(d.x * cosine - d.y * sine, d.x * sine + d.y * cosine);
}

bool Vec2::isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S,
                           float* T) {
    if (A == B || C == D) {
        return false;
    }
    // denom is the 2D cross product of the two directions; zero means parallel or collinear lines.
    float denom = (D.y - C.y) * (B.x - A.x) - (D.x - C.x) * (B.y - A.y);
    if (denom == 0.0f) {
        return false;
    }
    // S and T solve A + S(B - A) = C + T(D - C); A(0,0), B(2,0), C(1,-1), D(1,1) gives denom 4, S
    // = 0.5 and T = 0.5, both meeting at (1, 0).
    if (S != nullptr) {
        *S = ((D.x - C.x) * (A.y - C.y) - (D.y - C.y) * (A.x - C.x)) / denom;
    }
    if (T != nullptr) {
        *T = ((B.x - A.x) * (A.y - C.y) - (B.y - A.y) * (A.x - C.x)) / denom;
    }
    return true;
}

Vec2 ktpAdd(const Vec2& a, const Vec2& b) {
    return a + b;
}

Vec2 ktpSub(const Vec2& a, const Vec2& b) {
    return a - b;
}

}  // namespace kite
