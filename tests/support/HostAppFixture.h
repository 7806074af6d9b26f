#pragma once

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "host/GLShellView.h"
#include "kite/2d/Scene.h"
#include "kite/platform/ios/Application.h"
#include "tests/support/AppStepping.h"
#include "tests/support/GLTestSurface.h"

namespace kite_test {

// An application launched headless the way `main` launches the game: the host's application
// runs the platform delegate over SDL's window shell on the process's screen, the phone unless
// KITE_SCREEN names the tablet (640 x 1136 pixels, no design resolution, so GL points are pixels)
// with an empty scene running. Tests put nodes in the scene, feed input through the window, step
// frames on the host clock and read back what a frame drew.
class HostAppFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 1136;

    void SetUp() override;
    void TearDown() override;

    static host::GLShellView& shell();
    // Steps the display link, 1/60 s of the host clock a frame.
    static void frames(int count);
    // The left mouse button at (x, y) in GL points, handled at once.
    static void touch(host::TouchPhase phase, float x, float y);
    // Began and ended at one point.
    static void tap(float x, float y);

    // Draws one frame and answers the pixels at the points (GL's bottom-left origin), read
    // after the frame's drawing.
    std::vector<Pixel> drawnPixels(const std::vector<std::pair<int, int>>& points);
    Pixel drawnPixel(int x, int y) { return drawnPixels({{x, y}}).front(); }

    // The scene running since launch.
    kite::Scene* scene = nullptr;

private:
    class App : public kite::Application {
    public:
        explicit App(HostAppFixture* fixture) : _fixture(fixture) {}
        void initGLContextAttrs() override;
        bool applicationDidFinishLaunching() override;
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}

    private:
        HostAppFixture* _fixture;
    };

    LaunchScope _launch;
    App _app{this};
    std::map<std::pair<int, int>, Pixel> _grabbed;
};

}  // namespace kite_test
