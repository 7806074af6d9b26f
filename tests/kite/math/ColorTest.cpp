/*
 * Checks that each named colour constant has the same channels in its three-byte, four-byte and
 * float forms, that all of them are opaque, and that default-constructed colours are all zero.
 */
#include "kite/math/Color.h"

#include <gtest/gtest.h>

namespace {

using kite::Color3B;
using kite::Color4B;
using kite::Color4F;

struct NamedColor {
    const char* name;
    // The references bind directly to the library's static constants, so the checks read those
    // objects themselves.
    const Color3B& bytes3;
    const Color4B& bytes4;
    const Color4F& floats;
    int r, g, b;
    float fr, fg, fb;
};

TEST(ColorTest, ConstantsAreOpaqueAndAgreeAcrossTheThreeForms) {
    const NamedColor colors[] = {
        {"white", Color3B::WHITE, Color4B::WHITE, Color4F::WHITE, 255, 255, 255, 1, 1, 1},
        {"yellow", Color3B::YELLOW, Color4B::YELLOW, Color4F::YELLOW, 255, 255, 0, 1, 1, 0},
        {"green", Color3B::GREEN, Color4B::GREEN, Color4F::GREEN, 0, 255, 0, 0, 1, 0},
        {"blue", Color3B::BLUE, Color4B::BLUE, Color4F::BLUE, 0, 0, 255, 0, 0, 1},
        {"red", Color3B::RED, Color4B::RED, Color4F::RED, 255, 0, 0, 1, 0, 0},
        {"magenta", Color3B::MAGENTA, Color4B::MAGENTA, Color4F::MAGENTA, 255, 0, 255, 1, 0, 1},
        {"black", Color3B::BLACK, Color4B::BLACK, Color4F::BLACK, 0, 0, 0, 0, 0, 0},
        {"orange", Color3B::ORANGE, Color4B::ORANGE, Color4F::ORANGE, 255, 127, 0, 1, 0.5f, 0},
        {"gray", Color3B::GRAY, Color4B::GRAY, Color4F::GRAY, 166, 166, 166, 0.65f, 0.65f, 0.65f},
    };
    for (const NamedColor& c : colors) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bytes3.r, c.r);
        EXPECT_EQ(c.bytes3.g, c.g);
        EXPECT_EQ(c.bytes3.b, c.b);
        EXPECT_EQ(c.bytes4.r, c.r);
        EXPECT_EQ(c.bytes4.g, c.g);
        EXPECT_EQ(c.bytes4.b, c.b);
        EXPECT_EQ(c.bytes4.a, 255);
        EXPECT_FLOAT_EQ(c.floats.r, c.fr);
        EXPECT_FLOAT_EQ(c.floats.g, c.fg);
        EXPECT_FLOAT_EQ(c.floats.b, c.fb);
        EXPECT_FLOAT_EQ(c.floats.a, 1.0f);
    }
}

TEST(ColorTest, DefaultsAreTransparentBlack) {
    const Color3B c3;
    const Color4B c4;
    const Color4F cf;
    // Byte channels are unsigned, so a zero sum means every channel, alpha included, is zero.
    EXPECT_EQ(c3.r + c3.g + c3.b, 0);
    EXPECT_EQ(c4.r + c4.g + c4.b + c4.a, 0);
    EXPECT_EQ(cf.r + cf.g + cf.b + cf.a, 0.0f);
}

}  // namespace
