/*
 * A float width and height, both zero by default, with a shared zero constant and tolerant
 * comparison.
 */
#pragma once

namespace kite {

class Size {
public:
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    void setSize(float w, float h);
    // Both members within kMathEpsilon.
    bool equals(const Size& other) const;

    static const Size ZERO;
};

}  // namespace kite
