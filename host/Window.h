#pragma once

#include "host/Geometry.h"

namespace host {

class ViewController;

// The application's window: the screen's bounds, with one root view controller.
class Window {
public:
    explicit Window(const Rect& bounds);
    ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const Rect& bounds() const;

    // Not owned: the application delegate keeps its controller.
    void setRootViewController(ViewController* controller);
    ViewController* rootViewController() const;

    // The key window is the one the application tells of size changes.
    void makeKeyAndVisible();

private:
    Rect _bounds;
    ViewController* _root = nullptr;
};

}  // namespace host
