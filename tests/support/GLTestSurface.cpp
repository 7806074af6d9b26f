/*
 * Provides a gtest fixture that creates a small host GL surface, makes it current and sets the
 * viewport to the surface's pixel size. TearDown destroys that surface, and readPixel reads back
 * one RGBA pixel.
 */
#include "tests/support/GLTestSurface.h"

#include <ostream>

namespace kite_test {

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "rgba(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a)
               << ")";
}

void GLTestSurface::SetUp() {
    surface = host::GLSurface::create("kite test", kWidth, kHeight, host::SurfaceFormat{});
    ASSERT_NE(surface, nullptr) << "no GL ES 2.0 surface (is SDL_VIDEODRIVER=offscreen set?)";
    ASSERT_TRUE(surface->makeCurrent());
    glViewport(0, 0, surface->pixelWidth(), surface->pixelHeight());
}

void GLTestSurface::TearDown() {
    surface.reset();
}

Pixel readPixel(int x, int y) {
    Pixel p{};
    // Pixel's four bytes match the layout of GL_RGBA with GL_UNSIGNED_BYTE, and a single pixel is
    // exactly 4 bytes, so the default pack alignment does no harm.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
    return p;
}

}  // namespace kite_test
