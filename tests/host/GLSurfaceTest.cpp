/*
 * Checks a GL surface through the GLTestSurface fixture: it gives an OpenGL ES context with at
 * least the asked colour, depth and stencil bits at the fixture's pixel size, a clear shows in
 * pixels read back at opposite corners, and create returns null for a zero width.
 */
#include "host/GLSurface.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/GLTestSurface.h"

namespace {

using kite_test::GLTestSurface;
using kite_test::Pixel;

TEST_F(GLTestSurface, GivesAnEs2ContextWithTheAskedBuffers) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // Comparing only the first nine characters checks that the version string starts with "OpenGL
    // ES".
    EXPECT_EQ(std::strncmp(version, "OpenGL ES", 9), 0) << version;

    host::SurfaceFormat got = surface->actualFormat();
    EXPECT_GE(got.redBits, 8);
    EXPECT_GE(got.alphaBits, 8);
    EXPECT_GE(got.depthBits, 24);
    EXPECT_GE(got.stencilBits, 8);
    EXPECT_EQ(surface->pixelWidth(), kWidth);
    EXPECT_EQ(surface->pixelHeight(), kHeight);
}

TEST_F(GLTestSurface, ClearLandsInTheReadBackPixels) {
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(readPixel(0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(kWidth - 1, kHeight - 1), (Pixel{255, 0, 0, 255}));
}

TEST(GLSurface, RefusesAnEmptySize) {
    EXPECT_EQ(host::GLSurface::create("empty", 0, 10, host::SurfaceFormat{}), nullptr);
}

}  // namespace
