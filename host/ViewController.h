#pragma once

#include <memory>

#include "host/GLShellView.h"

namespace host {

// Owns the view that fills a window and answers the window's questions about rotation and
// the status bar. The desktop window does not rotate: a change of its size takes the place
// of a rotation.
class ViewController {
public:
    virtual ~ViewController();

    void setView(std::unique_ptr<GLShellView> view);
    GLShellView* view() const;

    // Portrait, landscape left and landscape right: every orientation but upside down.
    virtual int supportedInterfaceOrientations() const { return 26; }
    virtual bool shouldAutorotate() const { return true; }
    virtual bool prefersStatusBarHidden() const { return true; }

    // The window's size changed; the view keeps its pixel size.
    virtual void viewSizeChanged() {}

private:
    std::unique_ptr<GLShellView> _view;
};

}  // namespace host
