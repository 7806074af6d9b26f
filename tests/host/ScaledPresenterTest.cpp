/*
 * Checks how the host fits a large drawing surface into a smaller window. windowSizeFor shrinks a
 * size to fit a limit while keeping its aspect ratio. A GLShellView made with a 320x600 window
 * limit keeps the phone's full 640x1136 pixel surface but gets a 320x568 window. Touches arrive in
 * surface pixels, and swapBuffers draws the full-size framebuffer scaled down into the window. The
 * fixture launches the TestDriver with an empty delegate, creates the view and makes its context
 * current; TearDown undoes these in reverse order.
 */
#include "host/ScaledPresenter.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "host/Application.h"
#include "host/GLShellView.h"
#include "host/Screen.h"
#include "host/TestDriver.h"
#include "tests/support/GLTestSurface.h"

namespace {

using host::TestDriver;
using host::TouchPhase;
using kite_test::Pixel;

TEST(WindowSizeFor, ScalesDownOnlyWhatDoesNotFit) {
    struct Case {
        int w, h, limitW, limitH, expectW, expectH;
    };
    // A limit of 0x0 leaves the size as it is, and a size that already fits or fits exactly is
    // kept. Otherwise one factor scales both sides. In 1280x1000 only the height overflows:
    // 1000/1136 gives a width of 640 × 1000/1136 = 563.4, which becomes 563. In 320x2000 the width
    // sets the factor 0.5, giving 320x568. For 1536x2048 in 1280x1024 the height sets 0.5, giving
    // 768x1024, whose width also fits.
    const Case cases[] = {
        {640, 1136, 0, 0, 640, 1136},      {640, 1136, 1920, 1200, 640, 1136},
        {640, 1136, 640, 1136, 640, 1136}, {640, 1136, 1280, 1000, 563, 1000},
        {640, 1136, 320, 2000, 320, 568},  {1536, 2048, 1280, 1024, 768, 1024},
    };
    for (const Case& c : cases) {
        int w = 0;
        int h = 0;
        host::windowSizeFor(c.w, c.h, c.limitW, c.limitH, w, h);
        EXPECT_EQ(w, c.expectW) << c.w << "x" << c.h << " in " << c.limitW << "x" << c.limitH;
        EXPECT_EQ(h, c.expectH) << c.w << "x" << c.h << " in " << c.limitW << "x" << c.limitH;
    }
}

// Keeps only the first touch's x and y from each call, ignoring the phase and the ids, so a single
// mouse pointer yields one point per event.
struct Touches : host::TouchReceiver {
    void touches(TouchPhase, int, const intptr_t[], const float xs[], const float ys[]) override {
        points.push_back({xs[0], ys[0]});
    }
    std::vector<std::pair<float, float>> points;
};

// A phone surface of 640x1136 pixels in a window of half that size.
class ScaledViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        class Empty : public host::ApplicationDelegate {
            bool didFinishLaunching() override { return true; }
        };
        TestDriver::launch(std::make_unique<Empty>());
        // With the main phone screen of 320x568 points at scale 2, the surface is 640x1136 pixels.
        // Fitting it into the 320x600 limit sets the width factor to 0.5, so the window becomes
        // 320x568, as the next test checks.
        view =
            host::GLShellView::createWithin(host::Screen::main().bounds, host::ColorFormat::RGBA8,
                                            host::kDepth24Stencil8, 320, 600);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->makeCurrent());
    }
    void TearDown() override {
        // The view is destroyed while the driver is still running; the driver is terminated only
        // after that.
        view.reset();
        TestDriver::terminate();
    }

    std::unique_ptr<host::GLShellView> view;
};

// The pixel size follows the screen and not the window, and the requested 24-bit depth and 8-bit
// stencil must be present in the current context.
TEST_F(ScaledViewTest, KeepsTheScreensPixelsInASmallerWindow) {
    EXPECT_EQ(view->pixelWidth(), 640);
    EXPECT_EQ(view->pixelHeight(), 1136);
    int ww = 0;
    int wh = 0;
    view->windowSize(ww, wh);
    EXPECT_EQ(ww, 320);
    EXPECT_EQ(wh, 568);
    GLint depth = 0;
    GLint stencil = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
}

TEST_F(ScaledViewTest, TouchesAreInSurfacePixels) {
    Touches touches;
    view->setTouchReceiver(&touches);
    // 638x1134 lies near the far corner of the 640x1136 surface, well outside the 320x568 window
    // size. Getting those numbers back unchanged shows that the receiver is given surface
    // coordinates.
    TestDriver::mouse(*view, TouchPhase::Began, 100, 50);
    TestDriver::mouse(*view, TouchPhase::Ended, 638, 1134);
    // The events are pumped before the check so they reach the receiver.
    TestDriver::pumpEvents();
    EXPECT_EQ(touches.points,
              (std::vector<std::pair<float, float>>{{100.f, 50.f}, {638.f, 1134.f}}));
}

TEST_F(ScaledViewTest, PresentsTheFrameScaledIntoTheWindow) {
    // First the whole surface is cleared blue with scissoring off; then only the scissored left
    // half, x 0 to 320 of 640, is cleared green.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The left half of the surface green.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 320, 1136);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Presents the frame, which should leave the drawing framebuffer bound and copy its contents
    // scaled into the window.
    view->swapBuffers();

    // A nonzero binding shows the drawing happens in an offscreen framebuffer and not in the
    // window's framebuffer 0.
    GLint drawing = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawing);
    EXPECT_NE(drawing, 0) << "the drawing context draws into the full-size framebuffer";
    // Binds framebuffer 0 to read what was presented. At half scale, window x 80 comes from
    // surface x 160 (green) and window x 240 from surface x 480 (blue); y 284 is the middle of the
    // 568-pixel window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const Pixel left = kite_test::readPixel(80, 284);
    const Pixel right = kite_test::readPixel(240, 284);
    // Restores the drawing binding so the context is left as swapBuffers left it.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(drawing));
    // Alpha is forced to 255 so only the colour channels are compared.
    EXPECT_EQ((Pixel{left.r, left.g, left.b, 255}), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ((Pixel{right.r, right.g, right.b, 255}), (Pixel{0, 0, 255, 255}));
}

}  // namespace
