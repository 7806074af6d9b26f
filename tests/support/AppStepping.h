#pragma once

#include "host/GLShellView.h"
#include "kite/2d/Scene.h"
#include "kite/base/Director.h"
#include "kite/platform/GLView.h"

namespace kite_test {

// The pieces every test of an application launched in test mode uses: the delegate's shell
// view, frames stepped on the host clock, and the running scene's layers.

// What a launch in test mode leaves in the process once the application has ended: the GL
// context attributes its delegate chose, and the host clock set for the test. Made before the
// launch, it puts both back as they were when it goes.
class LaunchScope {
public:
    LaunchScope() : _contextAttrs(kite::GLView::getGLContextAttrs()) {}
    ~LaunchScope();
    LaunchScope(const LaunchScope&) = delete;
    LaunchScope& operator=(const LaunchScope&) = delete;

private:
    kite::GLContextAttrs _contextAttrs;
};

// Ends a launch in test mode so that nothing of it reaches the next one: what its last frames
// autoreleased is released while its GL context is still current, then the application
// terminates and the pools go. Left in the pool, a texture would be freed during the next
// launch, and delete by its name the texture of that launch's context that has the name.
void terminateLaunch();

// The shell view that the launched platform delegate shows.
host::GLShellView& launchedShellView();
// Steps the display link `count` times, 1/60 s of host clock before each.
void stepFrames(int count);

// The running scene's first child of the type, or null.
template <class Layer>
Layer* runningLayerOf() {
    kite::Scene* scene = kite::Director::getInstance()->getRunningScene();
    if (!scene) {
        return nullptr;
    }
    for (kite::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<Layer*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

}  // namespace kite_test
