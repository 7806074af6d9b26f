/*
 * Builds the test app at launch: it logs the callback, covers the screen with a window, and puts a
 * one-touch GL view under a root controller before showing the window. When the view cannot be
 * made it returns false before any controller exists.
 */
#include "tests/host/HostTestApp.h"

#include "host/Screen.h"

namespace host_test {

bool HostTestApp::didFinishLaunching() {
    _log.push_back("didFinishLaunching");
    _window = std::make_unique<host::Window>(host::Screen::main().bounds);
    auto view = host::GLShellView::create(_window->bounds(), host::ColorFormat::RGBA8,
                                          host::kDepth24Stencil8);
    if (!view) {
        return false;
    }
    view->setMultipleTouchEnabled(false);
    _controller = std::make_unique<Controller>(_log);
    _controller->setView(std::move(view));
    // The view is handed to the controller before the controller becomes the window's root.
    _window->setRootViewController(_controller.get());
    _window->makeKeyAndVisible();
    host::Application::shared().setStatusBarHidden(true);
    return true;
}

}  // namespace host_test
