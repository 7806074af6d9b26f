/*
 * Tests the shared display link's frame scheduling on a test clock that the fixture pins and each
 * test moves forward by hand. A frame runs only after startMainLoop, at most one per interval, on
 * a fixed grid of due times. A late frame brings no catch-up burst, and an interval set while
 * running counts from that moment. Bad intervals are refused and logged, a frame may destroy the
 * link, and a view's GL context is made current before each frame. TearDown destroys the shared
 * link and restores the system clock, so every test starts from a fresh link.
 */
#include "host/DisplayLink.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "host/Clock.h"
#include "host/GLShellView.h"
#include "host/Screen.h"
#include "tests/support/LogCapture.h"

namespace {

using host::Clock;
using host::DisplayLink;

// The link's default interval, sixty frames a second; interval() reports exactly this until
// setInterval changes it.
constexpr double kFrame = 1.0 / 60.0;

// A display link on the test clock, counting its frames.
class DisplayLinkTest : public ::testing::Test {
protected:
    // Pinning the clock gives every due time below a known start, so the expected waits are exact.
    void SetUp() override { Clock::setForTest({1000, 0}); }
    void TearDown() override {
        // shared() keeps one link across calls, so without this a started loop or changed interval
        // would carry into the next test.
        DisplayLink::destroy();
        Clock::useSystemClock();
    }

    // A null view means no GL context is touched; the callback only counts frames.
    void start() {
        DisplayLink::shared().startMainLoop(nullptr, [this] { ++frames; });
    }
    DisplayLink& link() { return DisplayLink::shared(); }

    int frames = 0;
};

TEST_F(DisplayLinkTest, DoesNothingUntilStarted) {
    EXPECT_FALSE(link().isRunning());
    EXPECT_FALSE(link().isDue());
    EXPECT_FALSE(link().tickIfDue());
    link().tick();
    EXPECT_EQ(frames, 0);
    // An unstarted link is never due, yet still reports a positive wait rather than zero.
    EXPECT_GT(link().secondsUntilDue(), 0);
}

TEST_F(DisplayLinkTest, RunsOneFramePerIntervalOfTheClock) {
    EXPECT_DOUBLE_EQ(link().interval(), kFrame);
    start();
    // The first frame after start is due at once; after it runs, nothing more is due at the same
    // instant.
    EXPECT_TRUE(link().tickIfDue());
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(link().tickIfDue());

    Clock::advanceForTest(0.016);
    EXPECT_FALSE(link().isDue());
    // Due times fall at start plus whole intervals: the next is 1/60 ≈ 0.016667 s after the first
    // frame, so at 0.016 s about 0.000667 s remain and at 0.017 s it is due.
    EXPECT_NEAR(link().secondsUntilDue(), kFrame - 0.016, 1e-6);
    Clock::advanceForTest(0.001);
    EXPECT_TRUE(link().tickIfDue());
    EXPECT_EQ(frames, 2);
    // Frames keep to the interval's grid, not to when the last one happened to run.
    Clock::advanceForTest(0.0165);
    // Frame three is due at 2/60 ≈ 0.033333 s and the clock is at 0.0335 s, so it runs; timed from
    // frame two at 0.017 s it would wait until 0.033667 s.
    EXPECT_TRUE(link().tickIfDue());
    EXPECT_EQ(frames, 3);
}

TEST_F(DisplayLinkTest, ALateFrameBringsNoBurst) {
    start();
    link().tick();
    Clock::advanceForTest(10 * kFrame);
    // Ten intervals late, one tick runs a single frame, and the next is then a whole interval away
    // instead of nine missed frames firing at once.
    EXPECT_TRUE(link().tickIfDue());
    EXPECT_FALSE(link().tickIfDue());
    EXPECT_NEAR(link().secondsUntilDue(), kFrame, 1e-6);
}

TEST_F(DisplayLinkTest, TakesAnIntervalBeforeItsLoopStarts) {
    link().setInterval(0.25);
    start();
    link().tick();
    // The 0.25 s interval set before start holds from the first frame: 0.2 s later nothing is due,
    // and at 0.25 s a frame is.
    Clock::advanceForTest(0.2);
    EXPECT_FALSE(link().tickIfDue());
    Clock::advanceForTest(0.05);
    EXPECT_TRUE(link().tickIfDue());
}

TEST_F(DisplayLinkTest, ANewIntervalWhileRunningCountsFromNow) {
    start();
    link().tick();
    Clock::advanceForTest(0.01);
    link().setInterval(0.25);  // the director pausing
    EXPECT_DOUBLE_EQ(link().interval(), 0.25);
    // Set 0.01 s after the last frame, the new interval is due 0.25 s after that call, not after
    // the frame: 0.24 s later it is not yet due, and 0.01 s more makes it due.
    Clock::advanceForTest(0.24);
    EXPECT_FALSE(link().isDue());
    Clock::advanceForTest(0.01);
    EXPECT_TRUE(link().tickIfDue());

    Clock::advanceForTest(0.1);
    link().setInterval(kFrame);  // and resuming
    // Switching back resets the due time to now, so although 0.1 s passed since the last frame, a
    // full 1/60 s must pass again.
    EXPECT_FALSE(link().isDue());
    Clock::advanceForTest(kFrame);
    EXPECT_TRUE(link().tickIfDue());
    EXPECT_EQ(frames, 3);
}

TEST_F(DisplayLinkTest, RefusesAnIntervalThatIsNotPositive) {
    kite_test::LogCapture log;
    // Zero, a negative value and NaN are each refused and logged, and the interval stays the
    // default.
    for (double bad : {0.0, -1.0, std::nan("")}) {
        link().setInterval(bad);
    }
    EXPECT_NE(log.text().find("refused"), std::string::npos);
    EXPECT_DOUBLE_EQ(link().interval(), kFrame);
}

TEST_F(DisplayLinkTest, TheFrameMayDestroyTheLink) {
    DisplayLink::shared().startMainLoop(nullptr, [this] {
        ++frames;
        // Destroying the link inside its own frame must not break the tick that is running it;
        // existing() then returns null.
        DisplayLink::destroy();
    });
    DisplayLink::shared().tick();
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(DisplayLink::existing(), nullptr);
}

TEST_F(DisplayLinkTest, MakesTheViewsContextCurrentBeforeEachFrame) {
    auto view = host::GLShellView::create(host::Screen::main().bounds, host::ColorFormat::RGBA8,
                                          host::kDepth24Stencil8);
    ASSERT_NE(view, nullptr);
    SDL_Window* window = SDL_GetWindowFromID(view->windowId());
    // Releasing the context first means the check inside the frame can only pass if the link made
    // the view's context current itself.
    SDL_GL_MakeCurrent(window, nullptr);
    ASSERT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    bool current = false;
    DisplayLink::shared().startMainLoop(view.get(), [&] {
        current = SDL_GL_GetCurrentContext() != nullptr && SDL_GL_GetCurrentWindow() == window;
    });
    link().tick();
    EXPECT_TRUE(current);
}

}  // namespace
