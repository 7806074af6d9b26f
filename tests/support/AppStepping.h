#pragma once

#include "host/GLShellView.h"
#include "kite/2d/Scene.h"
#include "kite/base/Director.h"

namespace kite_test {

// The pieces every test of an application launched in test mode uses: the delegate's shell
// view, frames stepped on the host clock, and the running scene's layers.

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
