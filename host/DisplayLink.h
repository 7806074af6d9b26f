#pragma once

#include <functional>

namespace host {

class GLShellView;

// Calls the frame callback once per display refresh at the animation interval, with the
// view's GL context current. Pacing reads the host clock; where the driver waits for the
// refresh when swapping, that wait is the refresh. The event loop (or a test, one step at
// a time) drives it through isDue and tick.
class DisplayLink {
public:
    using FrameCallback = std::function<void()>;

    static DisplayLink& shared();
    // The shared instance if there is one, without making one.
    static DisplayLink* existing();
    // Stops the loop and frees the shared instance. Safe from inside the frame callback:
    // the tick touches nothing of the link once the callback has begun.
    static void destroy();

    // Refused (with a log line) unless above 0. While running, the next frame is one new
    // interval from now.
    void setInterval(double seconds);
    double interval() const;

    // Starts calling `frame`; `view` (not owned, may be null) has its context made current
    // before each call. Answers the first frame at once.
    void startMainLoop(GLShellView* view, FrameCallback frame);
    bool isRunning() const;

    bool isDue() const;
    // Time until the next frame is due: 0 when due, negative never; when not running, the
    // longest a loop should wait for events.
    double secondsUntilDue() const;

    // One display refresh: the frame callback, whatever the time.
    void tick();
    // A tick when one is due; answers whether it ran.
    bool tickIfDue();

private:
    DisplayLink() = default;

    double _interval = 1.0 / 60.0;
    double _nextDue = 0;
    bool _running = false;
    GLShellView* _view = nullptr;
    FrameCallback _frame;
};

}  // namespace host
