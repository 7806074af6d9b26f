#pragma once

#include "kite/2d/Scene.h"
#include "tests/support/RenderTestSurface.h"

namespace kite_test {

// A render test surface with the director drawing a running scene over the whole surface.
class SceneTestSurface : public RenderTestSurface {
protected:
    void SetUp() override;

    // Runs one frame of the director's main loop.
    static void frame();

    kite::Scene* scene = nullptr;
};

}  // namespace kite_test
