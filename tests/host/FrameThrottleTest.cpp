#include "host/FrameThrottle.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "host/FrameThrottleFences.h"
#include "tests/support/GLTestSurface.h"
#include "tests/support/LogCapture.h"

namespace {

using host::FrameThrottle;
using kite_test::GLTestSurface;
using kite_test::LogCapture;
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
// here, and one that failed would be logged.
TEST_F(FrameThrottleTest, FramesSubmittedThroughItGoOnDrawing) {
    LogCapture log;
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
    EXPECT_FALSE(log.contains("fence")) << log.text();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The driver's own fence entry points, each call passed on to it unless the test says it fails;
// then the call fails in the driver itself, which sets its own EGL error.
struct FailingFences {
    static inline FrameThrottle::Fences driver;
    static inline bool failCreate = false;
    static inline bool failWait = false;
    static inline int live = 0;
    static inline int waits = 0;

    static EGLSyncKHR create(EGLDisplay display, EGLenum type, const EGLint* attributes) {
        // No such type: EGL_BAD_ATTRIBUTE.
        EGLSyncKHR fence = driver.create(display, failCreate ? 0 : type, attributes);
        live += fence != EGL_NO_SYNC_KHR;
        return fence;
    }

    static EGLint clientWait(EGLDisplay display, EGLSyncKHR fence, EGLint flags,
                             EGLTimeKHR timeout) {
        ++waits;
        // No such fence: EGL_BAD_PARAMETER.
        return driver.clientWait(display, failWait ? EGL_NO_SYNC_KHR : fence, flags, timeout);
    }

    static EGLBoolean destroy(EGLDisplay display, EGLSyncKHR fence) {
        --live;
        return driver.destroy(display, fence);
    }
};

class FrameThrottleFailingFencesTest : public GLTestSurface {
protected:
    void SetUp() override {
        GLTestSurface::SetUp();
        FailingFences::driver = FrameThrottle::Fences::driver();
        ASSERT_NE(FailingFences::driver.create, nullptr);
        FailingFences::failCreate = false;
        FailingFences::failWait = false;
        FailingFences::live = 0;
        FailingFences::waits = 0;
    }

    static FrameThrottle::Fences fences() {
        return {&FailingFences::create, &FailingFences::clientWait, &FailingFences::destroy};
    }

    void submitFrames(FrameThrottle& throttle, int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            glClear(GL_COLOR_BUFFER_BIT);
            throttle.beforeSubmit();
            surface->swapBuffers();
            throttle.afterSubmit();
        }
    }
};

TEST_F(FrameThrottleFailingFencesTest, AFailedWaitIsLoggedOnceAndItsFenceStillDestroyed) {
    LogCapture log;
    {
        FrameThrottle throttle(true, fences());
        FailingFences::failWait = true;
        submitFrames(throttle, 6);
        EXPECT_EQ(FailingFences::waits, 4);
        EXPECT_EQ(FailingFences::live, 2) << "a fence whose wait failed was kept";
        EXPECT_EQ(log.count("host: waiting for a frame's fence failed (EGL error 0x300c)\n"), 1)
            << log.text();

        FailingFences::failWait = false;
        submitFrames(throttle, 2);
        EXPECT_EQ(FailingFences::waits, 6);
        EXPECT_EQ(throttle.wait(), FrameThrottle::Wait::Fence);
    }
    EXPECT_EQ(FailingFences::live, 0);
    EXPECT_EQ(log.count("fence"), 1) << log.text();
}

// A window has nothing else to hold its frames back, so a refused fence must not leave it
// unthrottled for the rest of the run.
TEST_F(FrameThrottleFailingFencesTest, AFrameWithoutAFenceIsLoggedOnceAndTheNextOneIsFenced) {
    for (bool offscreen : {true, false}) {
        SCOPED_TRACE(offscreen ? "off screen" : "in a window");
        LogCapture log;
        FailingFences::waits = 0;
        FrameThrottle throttle(offscreen, fences());
        FailingFences::failCreate = true;
        submitFrames(throttle, 3);
        EXPECT_EQ(FailingFences::live, 0);
        EXPECT_EQ(FailingFences::waits, 0) << "waited for a fence never made";

        FailingFences::failCreate = false;
        submitFrames(throttle, 3);
        EXPECT_EQ(FailingFences::live, 2);
        EXPECT_EQ(FailingFences::waits, 1);
        EXPECT_EQ(throttle.wait(), FrameThrottle::Wait::Fence);
        EXPECT_EQ(log.count("host: no fence for a frame (EGL error 0x3004)\n"), 1) << log.text();
        EXPECT_EQ(log.count("fence"), 1) << log.text();
    }
}

}  // namespace
