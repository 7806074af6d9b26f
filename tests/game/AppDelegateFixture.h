#pragma once

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "host/GLShellView.h"
#include "kite/2d/Scene.h"
#include "tests/support/AppStepping.h"
#include "tests/support/GLTestSurface.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchFolder.h"

namespace kite_test {

// The game launched the way its program launches it: the platform delegate over the host's
// window shell in test mode, with the game's own application object, on the screen that
// KITE_SCREEN names (the phone when unset), the shipped resources and a scratch documents
// folder. Tests step frames on the host clock (1/60 s each) and read back what they drew.
class AppDelegateFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static host::GLShellView& shell();
    static void frames(int count);
    // Seconds of host clock since launch.
    static double elapsed();
    // The left mouse button at (x, y) in GL points (bottom-left origin), handled at once.
    static void tap(float x, float y);
    static kite::Scene* runningScene();
    // The running scene's first child of the type, or null.
    template <class Layer>
    static Layer* runningLayer() {
        return runningLayerOf<Layer>();
    }

    // Draws one frame and answers the pixels at the points (GL's bottom-left origin).
    std::vector<Pixel> drawnPixels(const std::vector<std::pair<int, int>>& points);
    // Draws one frame and writes it to the screen's picture when KITE_SCREENSHOTS is set.
    void screenshot(const char* name);

private:
    LaunchScope _launch;
    ScratchFolder _documents;
    ScopedEnv _documentsSetting{"KITE_DOCUMENTS", _documents.path().c_str()};
    std::map<std::pair<int, int>, Pixel> _grabbed;
    const char* _screenshotName = nullptr;
};

}  // namespace kite_test
