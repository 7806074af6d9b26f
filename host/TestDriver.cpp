/*
 * Synthesises SDL events for a view's window and drives the shared Application by hand. Each input
 * helper builds one event and pushes it onto SDL's queue. Nothing is handled until pumpEvents or
 * stepFrame runs. stepFrame pumps before it ticks the display link, so a frame sees the input
 * queued before it.
 */
#include "host/TestDriver.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "host/DisplayLink.h"

namespace host {

namespace {

void push(SDL_Event& e) {
    // The timestamp is the tick count at push time, not at the time the event is handled.
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
}

void windowEvent(const GLShellView& view, SDL_WindowEventID what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = view.windowId();
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    push(e);
}

}  // namespace

bool TestDriver::launch(std::unique_ptr<ApplicationDelegate> delegate) {
    return Application::shared().launch(std::move(delegate));
}

void TestDriver::pumpEvents() {
    Application::shared().pumpEvents();
    Application::shared().layout();
}

void TestDriver::stepFrame() {
    pumpEvents();
    // With no display link a step only pumps and lays out.
    if (DisplayLink* link = DisplayLink::existing()) {
        link->tick();
    }
}

void TestDriver::terminate() {
    Application::shared().terminate();
}

void TestDriver::mouse(const GLShellView& view, TouchPhase phase, float x, float y) {
    int ww = 0;
    int wh = 0;
    view.windowSize(ww, wh);
    // Surface pixels become window coordinates. For a 2000-pixel-wide view in a 1000-wide window,
    // x = 501 maps to 250.5, which rounds to 251.
    int wx = int(std::lround(x * float(ww) / float(view.pixelWidth())));
    int wy = int(std::lround(y * float(wh) / float(view.pixelHeight())));
    SDL_Event e{};
    if (phase == TouchPhase::Moved) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = view.windowId();
        // The motion reports the left button as held, so a Moved phase reads as a drag.
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = wx;
        e.motion.y = wy;
    } else {
        // Every phase other than Began and Moved becomes a button release.
        e.type = phase == TouchPhase::Began ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = view.windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = phase == TouchPhase::Began ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = wx;
        e.button.y = wy;
    }
    push(e);
}

void TestDriver::finger(const GLShellView& view, TouchPhase phase, long long fingerId, float x,
                        float y) {
    SDL_Event e{};
    e.type = phase == TouchPhase::Began   ? SDL_FINGERDOWN
             : phase == TouchPhase::Moved ? SDL_FINGERMOTION
                                          : SDL_FINGERUP;
    e.tfinger.windowID = view.windowId();
    // All fingers come from one touch device, id 1, and fingerId tells them apart.
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = fingerId;
    // SDL finger positions are fractions of the view: x = 300 on a 1200-pixel surface sends 0.25.
    e.tfinger.x = x / float(view.pixelWidth());
    e.tfinger.y = y / float(view.pixelHeight());
    e.tfinger.pressure = 1;
    push(e);
}

void TestDriver::backKey(const GLShellView& view, bool pressed) {
    key(view, SDLK_ESCAPE, pressed);
}

void TestDriver::key(const GLShellView& view, int sdlKeycode, bool pressed) {
    SDL_Event e{};
    e.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = view.windowId();
    e.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sdlKeycode;
    // The scancode is derived from the keycode, so handlers that read either field see the same
    // key.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKeycode);
    push(e);
}

void TestDriver::text(const GLShellView& view, const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = view.windowId();
    // The event was zeroed and the copy stops one byte short, so the text keeps a terminator.
    // Longer text is cut to fit.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    push(e);
}

void TestDriver::minimise(const GLShellView& view) {
    windowEvent(view, SDL_WINDOWEVENT_MINIMIZED);
}

void TestDriver::restore(const GLShellView& view) {
    windowEvent(view, SDL_WINDOWEVENT_RESTORED);
}

void TestDriver::close(const GLShellView& view) {
    windowEvent(view, SDL_WINDOWEVENT_CLOSE);
}

void TestDriver::resize(const GLShellView& view, int width, int height) {
    windowEvent(view, SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
}

}  // namespace host
