/*
 * Holds the window's view, which the controller owns and destroys with itself.
 */
#include "host/ViewController.h"

namespace host {

ViewController::~ViewController() = default;

void ViewController::setView(std::unique_ptr<GLShellView> view) {
    _view = std::move(view);
}

GLShellView* ViewController::view() const {
    return _view.get();
}

}  // namespace host
