/*
 * Keeps a window's bounds and its unowned root controller. makeKeyAndVisible registers the window
 * with the shared Application as its key window.
 */
#include "host/Window.h"

#include "host/Application.h"

namespace host {

Window::Window(const Rect& bounds) : _bounds(bounds) {}

Window::~Window() {
    // Destroying the key window clears the Application's pointer to it, so the Application is not
    // left pointing at a dead window.
    Application& app = Application::shared();
    if (app.keyWindow() == this) {
        app.setKeyWindow(nullptr);
    }
}

const Rect& Window::bounds() const {
    return _bounds;
}

void Window::setRootViewController(ViewController* controller) {
    _root = controller;
}

ViewController* Window::rootViewController() const {
    return _root;
}

void Window::makeKeyAndVisible() {
    Application::shared().setKeyWindow(this);
}

}  // namespace host
