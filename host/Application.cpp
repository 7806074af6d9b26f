/*
 * Drives the desktop application over SDL: main launches the delegate, runs the loop, then
 * terminates. Each loop turn waits for events no longer than the display link's next due frame,
 * dispatches them, lays out the key window's view and ticks the link. SDL_QUIT and window close
 * stop the loop. Minimise and restore become background and foreground calls to the delegate, each
 * guarded against repeats. Other events go to the view of the window they name, else to the key
 * window's view.
 */
#include "host/Application.h"

#include <SDL.h>

#include <cmath>
#include <csignal>

#include "host/Audio.h"
#include "host/DisplayLink.h"
#include "host/GLShellView.h"
#include "host/LogSink.h"
#include "host/UrlOpener.h"
#include "host/ViewController.h"
#include "host/Window.h"

namespace host {

namespace {

// Zero means the event names no window; handle then falls back to the key window's root view.
uint32_t windowIdOf(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return e.button.windowID;
        case SDL_MOUSEMOTION:
            return e.motion.windowID;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return e.tfinger.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return e.key.windowID;
        case SDL_TEXTINPUT:
            return e.text.windowID;
        case SDL_WINDOWEVENT:
            return e.window.windowID;
        default:
            return 0;
    }
}

GLShellView* rootViewOf(const Window* window) {
    ViewController* root = window ? window->rootViewController() : nullptr;
    return root ? root->view() : nullptr;
}

}  // namespace

Application& Application::shared() {
    // Never destroyed: at exit the GL driver may already be gone, and what the application
    // holds (the window, the GL context) ends with the process.
    static Application* const app = new Application;
    return *app;
}

int Application::main(std::unique_ptr<ApplicationDelegate> delegate) {
    Application& app = shared();
    // A desktop process that failed to launch has nothing to show: it ends at once, with a
    // failure status, instead of idling in an empty loop.
    if (!app.launch(std::move(delegate))) {
        host::log("host: the application did not finish launching");
        // terminate still runs on failure, so a delegate that exists gets willTerminate and SDL's
        // event subsystem is shut down.
        app.terminate();
        return 1;
    }
    app.runLoop();
    app.terminate();
    return 0;
}

bool Application::launch(std::unique_ptr<ApplicationDelegate> delegate) {
    // Past a file-size limit (RLIMIT_FSIZE) a write would end the process with SIGXFSZ.
    // Ignored, the write fails with EFBIG, the writer logs it, and the old file stays.
    std::signal(SIGXFSZ, SIG_IGN);
    // _eventsUp keeps a repeated launch from initialising events twice. A failed init is only
    // logged, and launch still goes on to the delegate.
    if (!_eventsUp) {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
            host::log("host: SDL events init failed: %s", SDL_GetError());
        } else {
            _eventsUp = true;
        }
    }
    _delegate = std::move(delegate);
    _running = true;
    _inBackground = false;
    // A null delegate counts as a failed launch.
    return _delegate && _delegate->didFinishLaunching();
}

void Application::pumpEvents(double waitSeconds) {
    SDL_Event e;
    // Waits round down to whole milliseconds: 0.0167 s becomes 16 ms, and anything under 1 ms
    // polls without blocking.
    int ms = int(std::floor(waitSeconds * 1000.0));
    bool got = ms > 0 ? SDL_WaitEventTimeout(&e, ms) == 1 : SDL_PollEvent(&e) == 1;
    while (got) {
        handle(e);
        // After the first event, the rest of the queue is drained without waiting.
        got = SDL_PollEvent(&e) == 1;
    }
}

void Application::layout() {
    if (GLShellView* view = rootViewOf(_keyWindow)) {
        view->layoutIfNeeded();
    }
}

void Application::runLoop() {
    while (_running) {
        DisplayLink* link = DisplayLink::existing();
        // With no display link, the loop still wakes at least every 0.1 s.
        pumpEvents(link ? link->secondsUntilDue() : 0.1);
        // A quit handled during the pump ends the turn before layout and the tick.
        if (!_running) {
            break;
        }
        layout();
        // The link is looked up again, because event handling may have created or destroyed it.
        if ((link = DisplayLink::existing())) {
            link->tickIfDue();
        }
    }
}

void Application::terminate() {
    _running = false;
    if (_delegate) {
        _delegate->willTerminate();
        _delegate.reset();
    }
    // The delegate is told and freed while the display link and audio still exist.
    DisplayLink::destroy();
    Audio::end();
    if (_eventsUp) {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        _eventsUp = false;
    }
}

bool Application::isRunning() const {
    return _running;
}

bool Application::isInBackground() const {
    return _inBackground;
}

ApplicationDelegate* Application::delegate() const {
    return _delegate.get();
}

Window* Application::keyWindow() const {
    return _keyWindow;
}

void Application::setKeyWindow(Window* window) {
    _keyWindow = window;
}

void Application::setStatusBarHidden(bool hidden) {
    _statusBarHidden = hidden;
}

bool Application::isStatusBarHidden() const {
    return _statusBarHidden;
}

bool Application::openURL(const std::string& url) {
    return host::openURL(url);
}

void Application::handle(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        _running = false;
        return;
    }
    if (e.type == SDL_WINDOWEVENT) {
        handleWindowEvent(e);
        return;
    }
    uint32_t id = windowIdOf(e);
    // An event for a window that has no view is dropped, since a null view skips handleEvent.
    GLShellView* view = id != 0 ? GLShellView::forWindowId(id) : rootViewOf(_keyWindow);
    if (view) {
        view->handleEvent(e);
    }
}

void Application::handleWindowEvent(const SDL_Event& e) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            _running = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            enterForeground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (_keyWindow && _keyWindow->rootViewController()) {
                _keyWindow->rootViewController()->viewSizeChanged();
            }
            break;
        default:
            break;
    }
}

void Application::enterBackground() {
    // Repeated minimise events reach the delegate only once until a restore clears the flag.
    if (_inBackground) {
        return;
    }
    _inBackground = true;
    if (GLShellView* view = rootViewOf(_keyWindow)) {
        // Touches in progress are cancelled before the delegate hears of the move to the
        // background.
        view->cancelTouches();
    }
    if (_delegate) {
        _delegate->willResignActive();
        _delegate->didEnterBackground();
    }
}

void Application::enterForeground() {
    if (!_inBackground) {
        return;
    }
    _inBackground = false;
    if (_delegate) {
        _delegate->willEnterForeground();
        _delegate->didBecomeActive();
    }
}

}  // namespace host
