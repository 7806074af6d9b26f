/*
 * Declares byte and float colour types with named constant colours; the three types share field
 * order and constructors, and differ in channel storage and in having alpha.
 */
#pragma once

#include <cstdint>

namespace kite {

// A colour in bytes, without alpha.
struct Color3B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    constexpr Color3B() = default;
    // constexpr, so colours can be built in constant expressions.
    constexpr Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}

    static const Color3B WHITE;
    static const Color3B YELLOW;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B RED;
    static const Color3B MAGENTA;
    static const Color3B BLACK;
    static const Color3B ORANGE;
    static const Color3B GRAY;
};

// A colour in bytes with alpha; the constants are opaque.
struct Color4B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    // A default Color4B is zero in every channel, so its alpha makes it fully transparent.
    uint8_t a = 0;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}

    static const Color4B WHITE;
    static const Color4B YELLOW;
    static const Color4B GREEN;
    static const Color4B BLUE;
    static const Color4B RED;
    static const Color4B MAGENTA;
    static const Color4B BLACK;
    static const Color4B ORANGE;
    static const Color4B GRAY;
};

// A colour in floats from 0 to 1 with alpha; the constants are opaque.
struct Color4F {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Default-constructed, alpha is 0 too, unlike the opaque constants.
    float a = 0.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float red, float green, float blue, float alpha)
        : r(red), g(green), b(blue), a(alpha) {}

    static const Color4F WHITE;
    static const Color4F YELLOW;
    static const Color4F GREEN;
    static const Color4F BLUE;
    static const Color4F RED;
    static const Color4F MAGENTA;
    static const Color4F BLACK;
    static const Color4F ORANGE;
    static const Color4F GRAY;
};

// Four one-byte fields with no padding, so the struct can be copied straight into vertex data as
// one 32-bit word.
static_assert(sizeof(Color4B) == 4, "Color4B is four bytes of a vertex");

}  // namespace kite
