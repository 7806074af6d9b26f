/*
 * Tests the GL view as HostTestApp launches it, driven through TestDriver. The fixture launches
 * the app, fetches its view from the application delegate, and registers one Recorder as the
 * view's touch, key, text and layout receiver. Each test queues events with TestDriver or raw SDL
 * events, runs them with pumpEvents, and compares what the Recorder collected, in order. The tests
 * cover the surface's size and buffer format, mouse and finger events becoming touch batches, the
 * back key, text while first responder, and when layout runs. TearDown terminates the driver so
 * every test gets a freshly launched application.
 */
#include "host/GLShellView.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/Application.h"
#include "host/TestDriver.h"
#include "tests/host/HostTestApp.h"
#include "tests/support/GLTestSurface.h"

namespace {

using host::Key;
using host::TestDriver;
using host::TouchPhase;

// One touches call copied into vectors, so the recorder keeps no pointers into the view's arrays.
struct Batch {
    TouchPhase phase;
    std::vector<intptr_t> ids;
    std::vector<float> xs;
    std::vector<float> ys;
};

// Everything the view hands to its receivers, in order.
class Recorder : public host::TouchReceiver,
                 public host::KeyReceiver,
                 public host::TextReceiver,
                 public host::LayoutReceiver {
public:
    void touches(TouchPhase phase, int count, const intptr_t ids[], const float xs[],
                 const float ys[]) override {
        // Each array is copied for count entries, starting at the same pointer the view passed.
        batches.push_back({phase, {ids, ids + count}, {xs, xs + count}, {ys, ys + count}});
    }
    void keyChanged(Key key, bool pressed) override { keys.push_back({key, pressed}); }
    void insertText(const char* utf8, size_t length) override { text.append(utf8, length); }
    // Backward deletes go into the same string as a "<del>" token, so their order against inserted
    // text can be checked.
    void deleteBackward() override { text += "<del>"; }
    void viewDidLayout() override { ++layouts; }

    std::vector<Batch> batches;
    std::vector<std::pair<Key, bool>> keys;
    std::string text;
    int layouts = 0;
};

class GLShellViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // HostTestApp writes each callback's name into log, which lives in the fixture so it
        // outlasts the app; a failed launch stops the test.
        ASSERT_TRUE(TestDriver::launch(std::make_unique<host_test::HostTestApp>(log)));
        // The delegate is the HostTestApp just launched, so the cast recovers it to reach its
        // view.
        view = static_cast<host_test::HostTestApp*>(host::Application::shared().delegate())->view();
        view->setTouchReceiver(&recorder);
        view->setKeyReceiver(&recorder);
        view->setTextReceiver(&recorder);
        view->setLayoutReceiver(&recorder);
    }
    void TearDown() override { TestDriver::terminate(); }

    // Checks that batch i exists and holds exactly one touch with the given phase, id and point; a
    // failed ASSERT ends only this helper, not the test.
    void expectBatch(size_t i, TouchPhase phase, intptr_t id, float x, float y) {
        ASSERT_LT(i, recorder.batches.size());
        const Batch& b = recorder.batches[i];
        EXPECT_EQ(b.phase, phase) << "batch " << i;
        ASSERT_EQ(b.ids.size(), 1u) << "batch " << i;
        EXPECT_EQ(b.ids[0], id) << "batch " << i;
        EXPECT_FLOAT_EQ(b.xs[0], x) << "batch " << i;
        EXPECT_FLOAT_EQ(b.ys[0], y) << "batch " << i;
    }

    // Where a mouse at surface pixel (x, y) lands: the window system reports whole window
    // coordinates, so in a window shown scaled down the pixel is the nearest one reachable.
    std::pair<float, float> throughWindow(float x, float y) const {
        int ww = 0;
        int wh = 0;
        view->windowSize(ww, wh);
        float sx = float(view->pixelWidth()) / float(ww);
        float sy = float(view->pixelHeight()) / float(wh);
        // For example, if the window were shown at 320 by 568 for the 640 by 1136 surface, sx is 2
        // and y = 61 becomes round(30.5) * 2 = 62.
        return {std::round(x / sx) * sx, std::round(y / sy) * sy};
    }

    // Mouse tests compare against the reachable pixel; finger tests use expectBatch, since fingers
    // come through without that rounding.
    void expectMouseBatch(size_t i, TouchPhase phase, intptr_t id, float x, float y) {
        std::pair<float, float> p = throughWindow(x, y);
        expectBatch(i, phase, id, p.first, p.second);
    }

    std::vector<std::string> log;
    host::GLShellView* view = nullptr;
    Recorder recorder;
};

// RGBA8 gives 8 bits per channel and RGB565 gives 5, 6, 5 with no alpha; Depth24Stencil8 gives 24
// depth and 8 stencil, DepthComponent16 16 and 0, and a depth format of 0 still gets 16 depth
// bits.
TEST(SurfaceFormatFor, MapsTheAskedColourAndDepthFormats) {
    struct Case {
        host::ColorFormat color;
        unsigned depth;
        int r, g, b, a, d, s;
    };
    const Case cases[] = {
        {host::ColorFormat::RGBA8, host::kDepth24Stencil8, 8, 8, 8, 8, 24, 8},
        {host::ColorFormat::RGB565, host::kDepthComponent16, 5, 6, 5, 0, 16, 0},
        {host::ColorFormat::RGBA8, host::kDepthComponent16, 8, 8, 8, 8, 16, 0},
        {host::ColorFormat::RGB565, host::kDepth24Stencil8, 5, 6, 5, 0, 24, 8},
        {host::ColorFormat::RGBA8, 0, 8, 8, 8, 8, 16, 0},
    };
    for (const Case& c : cases) {
        host::SurfaceFormat f = host::surfaceFormatFor(c.color, c.depth);
        EXPECT_EQ((std::vector<int>{f.redBits, f.greenBits, f.blueBits, f.alphaBits, f.depthBits,
                                    f.stencilBits}),
                  (std::vector<int>{c.r, c.g, c.b, c.a, c.d, c.s}))
            << "depth format 0x" << std::hex << c.depth;
    }
}

TEST_F(GLShellViewTest, SurfaceHasTheScreensPixelsAndTheAskedBuffers) {
    EXPECT_FLOAT_EQ(view->frame().width, 320);
    EXPECT_FLOAT_EQ(view->frame().height, 568);
    // A 320 by 568 frame at scale 2 gives a 640 by 1136 pixel surface.
    EXPECT_FLOAT_EQ(view->contentScaleFactor(), 2);
    EXPECT_EQ(view->pixelWidth(), 640);
    EXPECT_EQ(view->pixelHeight(), 1136);
    ASSERT_TRUE(view->makeCurrent());
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // rfind from position 0 only matches at the start, so this checks the version string's prefix.
    EXPECT_EQ(std::string(version).rfind("OpenGL ES", 0), 0u) << version;
    int depth = 0;
    int stencil = 0;
    int alpha = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
    // At least, not equal: the driver may give more bits than asked.
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
    EXPECT_GE(alpha, 8);
}

TEST_F(GLShellViewTest, LeftMouseButtonIsOneTouchInSurfacePixels) {
    // Only the Began to Ended span with the button held makes touches, and the Ended lands on the
    // surface's last pixel.
    TestDriver::mouse(*view, TouchPhase::Moved, 5, 5);  // no button held: no touch
    TestDriver::mouse(*view, TouchPhase::Began, 100, 50);
    TestDriver::mouse(*view, TouchPhase::Moved, 120, 61);
    TestDriver::mouse(*view, TouchPhase::Ended, 639, 1135);
    TestDriver::mouse(*view, TouchPhase::Moved, 200, 200);  // released: no touch
    TestDriver::pumpEvents();

    ASSERT_EQ(recorder.batches.size(), 3u);
    // The mouse's touch id is whatever the view picks; it is taken from the first batch and must
    // stay the same through Ended.
    intptr_t id = recorder.batches[0].ids[0];
    expectMouseBatch(0, TouchPhase::Began, id, 100, 50);
    expectMouseBatch(1, TouchPhase::Moved, id, 120, 61);
    expectMouseBatch(2, TouchPhase::Ended, id, 639, 1135);
}

TEST_F(GLShellViewTest, OtherButtonsAndTouchScreenMiceAreNoTouch) {
    // Raw SDL events: a right-button press, then a left press from SDL_TOUCH_MOUSEID; neither
    // gives a batch.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = view->windowId();
    e.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&e);
    // What SDL makes of a finger as a mouse: the finger itself comes as a finger event.
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = SDL_TOUCH_MOUSEID;
    SDL_PushEvent(&e);
    TestDriver::pumpEvents();
    EXPECT_TRUE(recorder.batches.empty());
}

// HostTestApp turns multiple touch off, so while finger 7 is down every event of finger 8 is
// dropped.
TEST_F(GLShellViewTest, WithMultipleTouchOffOnlyTheFirstFingerCounts) {
    TestDriver::finger(*view, TouchPhase::Began, 7, 10, 20);
    TestDriver::finger(*view, TouchPhase::Began, 8, 300, 400);
    TestDriver::finger(*view, TouchPhase::Moved, 8, 310, 410);
    TestDriver::finger(*view, TouchPhase::Moved, 7, 12, 22);
    TestDriver::finger(*view, TouchPhase::Ended, 8, 320, 420);
    TestDriver::finger(*view, TouchPhase::Ended, 7, 14, 24);
    // With the first finger gone, a new one is the one touch.
    TestDriver::finger(*view, TouchPhase::Began, 9, 50, 60);
    TestDriver::pumpEvents();

    ASSERT_EQ(recorder.batches.size(), 4u);
    expectBatch(0, TouchPhase::Began, 7, 10, 20);
    expectBatch(1, TouchPhase::Moved, 7, 12, 22);
    expectBatch(2, TouchPhase::Ended, 7, 14, 24);
    expectBatch(3, TouchPhase::Began, 9, 50, 60);
}

// With multiple touch on, each finger gets its own batches, and the repeated Began for finger 8
// gives nothing, leaving four batches.
TEST_F(GLShellViewTest, WithMultipleTouchOnEveryFingerCounts) {
    view->setMultipleTouchEnabled(true);
    TestDriver::finger(*view, TouchPhase::Began, 7, 10, 20);
    TestDriver::finger(*view, TouchPhase::Began, 8, 300, 400);
    TestDriver::finger(*view, TouchPhase::Began, 8, 300, 400);  // a repeated begin: dropped
    TestDriver::finger(*view, TouchPhase::Ended, 8, 320, 420);
    TestDriver::finger(*view, TouchPhase::Ended, 7, 14, 24);
    TestDriver::pumpEvents();

    ASSERT_EQ(recorder.batches.size(), 4u);
    expectBatch(0, TouchPhase::Began, 7, 10, 20);
    expectBatch(1, TouchPhase::Began, 8, 300, 400);
    expectBatch(2, TouchPhase::Ended, 8, 320, 420);
    expectBatch(3, TouchPhase::Ended, 7, 14, 24);
}

// Minimising cancels the open touch at its last known point (110, 70), drops the Ended that
// follows, and puts the application in the background.
TEST_F(GLShellViewTest, MinimiseCancelsTheTouchWhereItStoodThenGoesToTheBackground) {
    TestDriver::mouse(*view, TouchPhase::Began, 100, 50);
    TestDriver::mouse(*view, TouchPhase::Moved, 110, 70);
    TestDriver::minimise(*view);
    TestDriver::mouse(*view, TouchPhase::Ended, 120, 80);  // already cancelled
    TestDriver::pumpEvents();

    ASSERT_EQ(recorder.batches.size(), 3u);
    expectMouseBatch(2, TouchPhase::Cancelled, recorder.batches[0].ids[0], 110, 70);
    EXPECT_TRUE(host::Application::shared().isInBackground());
}

// Escape through backKey and SDLK_AC_BACK both become Key::Back presses and releases; the repeated
// Escape press and the space key give nothing, leaving four entries.
TEST_F(GLShellViewTest, EscapeAndTheBackButtonAreTheBackKey) {
    TestDriver::backKey(*view, true);
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.windowID = view->windowId();
    repeat.key.keysym.sym = SDLK_ESCAPE;
    repeat.key.repeat = 1;
    SDL_PushEvent(&repeat);
    TestDriver::backKey(*view, false);
    TestDriver::key(*view, SDLK_AC_BACK, true);
    TestDriver::key(*view, SDLK_AC_BACK, false);
    TestDriver::key(*view, SDLK_SPACE, true);
    TestDriver::key(*view, SDLK_SPACE, false);
    TestDriver::pumpEvents();

    std::vector<std::pair<Key, bool>> expected = {
        {Key::Back, true}, {Key::Back, false}, {Key::Back, true}, {Key::Back, false}};
    EXPECT_EQ(recorder.keys, expected);
}

// Text is dropped and SDL text input stays off until the view is first responder. While it is,
// text is appended, a Backspace press deletes backward, its release gives nothing and Return
// inserts "\n". After resigning, text is dropped again.
TEST_F(GLShellViewTest, TextReachesTheReceiverOnlyWhileFirstResponder) {
    EXPECT_FALSE(SDL_IsTextInputActive());
    TestDriver::text(*view, "lost");
    TestDriver::pumpEvents();
    EXPECT_EQ(recorder.text, "");

    ASSERT_TRUE(view->becomeFirstResponder());
    EXPECT_TRUE(view->isFirstResponder());
    EXPECT_TRUE(SDL_IsTextInputActive());
    TestDriver::text(*view, "h\xC3\xA9");
    TestDriver::key(*view, SDLK_BACKSPACE, true);
    TestDriver::key(*view, SDLK_BACKSPACE, false);
    TestDriver::key(*view, SDLK_RETURN, true);
    TestDriver::pumpEvents();
    EXPECT_EQ(recorder.text, "h\xC3\xA9<del>\n");

    ASSERT_TRUE(view->resignFirstResponder());
    EXPECT_FALSE(SDL_IsTextInputActive());
    TestDriver::text(*view, "x");
    TestDriver::pumpEvents();
    EXPECT_EQ(recorder.text, "h\xC3\xA9<del>\n");
}

// Two requests before one pass give a single layout, and a further pass with no request gives
// none.
TEST_F(GLShellViewTest, LaysOutOnceAtTheNextPassAfterAsking) {
    TestDriver::pumpEvents();
    EXPECT_EQ(recorder.layouts, 0);
    view->setNeedsLayout();
    view->setNeedsLayout();
    TestDriver::pumpEvents();
    TestDriver::pumpEvents();
    EXPECT_EQ(recorder.layouts, 1);
}

// Once removed from its superview, the view is out of the window, and mouse and back-key events
// reach no receiver.
TEST_F(GLShellViewTest, ARemovedViewTakesNoInput) {
    view->removeFromSuperview();
    EXPECT_FALSE(view->isInWindow());
    TestDriver::mouse(*view, TouchPhase::Began, 1, 1);
    TestDriver::backKey(*view, true);
    TestDriver::pumpEvents();
    EXPECT_TRUE(recorder.batches.empty());
    EXPECT_TRUE(recorder.keys.empty());
}

TEST_F(GLShellViewTest, SwapsTheClearedFrame) {
    ASSERT_TRUE(view->makeCurrent());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The bottom-right pixel is read before the swap, while the cleared green frame is still in
    // the buffer.
    const kite_test::Pixel px = kite_test::readPixel(639, 1135);
    EXPECT_EQ(px.g, 255);
    EXPECT_EQ(px.r, 0);
    view->swapBuffers();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
