#pragma once

#include "kite/platform/GLView.h"

namespace kite_test {

// A GL view with a frame size and no window: it draws into whatever context is current.
// Counts its ends; like the real view, its end gives up the director's reference.
class FrameView : public kite::GLView {
public:
    static FrameView* create(float width, float height) {
        auto* view = new FrameView();
        view->setFrameSize(width, height);
        view->autorelease();
        return view;
    }
    void end() override {
        ++ends;
        release();
    }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { ++swaps; }
    void setIMEKeyboardState(bool) override {}

    int ends = 0;
    int swaps = 0;
};

}  // namespace kite_test
