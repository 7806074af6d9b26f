#pragma once

#include <memory>

#include "host/Application.h"
#include "host/GLShellView.h"

namespace host {

// Test mode: the application runs without its loop. A test launches it, feeds input to a
// view, steps frames one at a time and sets the host clock (Clock::setForTest), so frame
// timing is exact and repeatable. Input goes through SDL's event queue and the same
// translation as a real window's events, and is handled at the next pump or step.
class TestDriver {
public:
    static bool launch(std::unique_ptr<ApplicationDelegate> delegate);
    // Handles every queued event and lays out.
    static void pumpEvents();
    // Handles the queued events, then one display-link refresh (when the link runs).
    static void stepFrame();
    static void terminate();

    // The left mouse button at (x, y) in the view's surface pixels. The window system's
    // mouse positions are whole window coordinates: exact while the window is shown at
    // its pixel size.
    static void mouse(const GLShellView& view, TouchPhase phase, float x, float y);
    // A touch-screen finger at (x, y) in surface pixels.
    static void finger(const GLShellView& view, TouchPhase phase, long long fingerId, float x,
                       float y);
    static void backKey(const GLShellView& view, bool pressed);
    static void key(const GLShellView& view, int sdlKeycode, bool pressed);
    static void text(const GLShellView& view, const char* utf8);

    static void minimise(const GLShellView& view);
    static void restore(const GLShellView& view);
    static void close(const GLShellView& view);
    static void resize(const GLShellView& view, int width, int height);
};

}  // namespace host
