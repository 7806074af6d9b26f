#pragma once

#include <memory>

#include "host/Application.h"
#include "host/Window.h"

class RootViewController;

// The platform's application delegate: at launch it builds the window, the GL shell view
// and the root view controller, hands the engine's GL view to the director and runs the
// application object; later it passes background and foreground on to that object.
class AppController : public host::ApplicationDelegate {
public:
    AppController();
    ~AppController() override;

    // The launch sequence. False, with a log line, when there is no application object or
    // the GL shell view cannot be made.
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    // The window was closed and the loop has stopped: the director is purged while the GL
    // context is still there, since no frame will do it.
    void willTerminate() override;

    RootViewController* viewController() const { return _viewController.get(); }
    host::Window* window() const { return _window.get(); }

private:
    std::unique_ptr<host::Window> _window;
    std::unique_ptr<RootViewController> _viewController;
};
