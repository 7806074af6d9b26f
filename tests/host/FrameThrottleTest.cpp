#include "host/FrameThrottle.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "tests/support/GLTestSurface.h"

namespace {

using host::FrameThrottle;
using kite_test::GLTestSurface;
using kite_test::Pixel;

using FrameThrottleTest = GLTestSurface;

// Mesa's EGL has fences on every surface, off screen and in a window alike.
TEST_F(FrameThrottleTest, WaitsOnFencesWhereTheDriverHasThem) {
    for (bool offscreen : {true, false}) {
        EXPECT_EQ(FrameThrottle(offscreen).wait(), FrameThrottle::Wait::Fence)
            << (offscreen ? "off screen" : "in a window");
    }
}

// Past the first two frames every submit waits for a fence: a wait that never ended would hang
// here, and a fence the driver refused would leave the throttle without fences.
TEST_F(FrameThrottleTest, FramesSubmittedThroughItGoOnDrawing) {
    FrameThrottle throttle(true);
    for (int frame = 0; frame < 6; ++frame) {
        const float red = float(frame) / 5;
        glClearColor(red, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_EQ(readPixel(kWidth / 2, kHeight / 2), (Pixel{uint8_t(frame * 51), 0, 255, 255}))
            << "frame " << frame;
        throttle.beforeSubmit();
        surface->swapBuffers();
        throttle.afterSubmit();
    }
    EXPECT_EQ(throttle.wait(), FrameThrottle::Wait::Fence);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
