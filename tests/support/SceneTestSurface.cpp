/*
 * Adds a kWidth x kHeight frame view and a freshly created running scene to the render surface's
 * set-up.
 */
#include "tests/support/SceneTestSurface.h"

#include "kite/base/Director.h"
#include "tests/support/FrameView.h"

namespace kite_test {

void SceneTestSurface::SetUp() {
    RenderTestSurface::SetUp();
    // A failed base set-up leaves nothing to build on.
    if (HasFatalFailure()) {
        return;
    }
    kite::Director::getInstance()->setOpenGLView(FrameView::create(kWidth, kHeight));
    scene = kite::Scene::create();
    kite::Director::getInstance()->runWithScene(scene);
}

void SceneTestSurface::frame() {
    kite::Director::getInstance()->mainLoop();
}

}  // namespace kite_test
