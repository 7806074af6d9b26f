#pragma once

namespace kite {

// A 2D point or vector, in points.
class Vec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    void set(const Vec2& v);
    void add(const Vec2& v);
    void subtract(const Vec2& v);
    Vec2 operator+(const Vec2& v) const;
    Vec2 operator-(const Vec2& v) const;

    // Exact comparison of both coordinates.
    bool operator==(const Vec2& v) const;
    // Both coordinates within kMathEpsilon.
    bool equals(const Vec2& v) const;

    // This point turned counter-clockwise about `pivot` by `angle` radians.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;

    // Intersects line AB with line CD. On success writes the parameter along AB to *S and
    // along CD to *T (either may be null); they are not limited to [0, 1]. False when a
    // line is undefined (A == B or C == D) or the lines are parallel.
    static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D,
                                float* S = nullptr, float* T = nullptr);

    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
};

Vec2 ktpAdd(const Vec2& a, const Vec2& b);
Vec2 ktpSub(const Vec2& a, const Vec2& b);

}  // namespace kite
