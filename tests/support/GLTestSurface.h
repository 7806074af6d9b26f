#pragma once

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "host/GLSurface.h"

namespace kite_test {

struct Pixel {
    uint8_t r, g, b, a;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& out, const Pixel& p);

// Reads one pixel of the framebuffer bound in the current context; (0, 0) is the bottom left,
// as in GL.
Pixel readPixel(int x, int y);

// A fixture with a current GL ES 2.0 context on a small surface, made through the host
// layer exactly as the game makes its own.
class GLTestSurface : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    void SetUp() override;
    void TearDown() override;

    Pixel readPixel(int x, int y) const { return kite_test::readPixel(x, y); }

    std::unique_ptr<host::GLSurface> surface;
};

}  // namespace kite_test
