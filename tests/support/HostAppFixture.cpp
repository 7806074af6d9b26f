/*
 * Launches the game's AppController through the host test driver with the host clock fixed, then
 * steps one frame so the scene enters. The App delegate sets the context attributes, creates and
 * runs an empty scene stored in the fixture, and adds an after-draw listener that fills _grabbed
 * with pixels read back from the framebuffer. drawnPixels seeds _grabbed with the points it wants,
 * steps a frame, and collects what that listener wrote.
 */
#include "tests/support/HostAppFixture.h"

#include <memory>

#include "app/ios/AppController.h"
#include "host/Clock.h"
#include "host/TestDriver.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/platform/GLView.h"
#include "tests/support/AppStepping.h"

namespace kite_test {

void HostAppFixture::App::initGLContextAttrs() {
    kite::GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8});
}

bool HostAppFixture::App::applicationDidFinishLaunching() {
    kite::Director* director = kite::Director::getInstance();
    director->getEventDispatcher()->addCustomEventListener(
        kite::Director::EVENT_AFTER_DRAW, [this](kite::EventCustom*) {
            for (auto& [at, pixel] : _fixture->_grabbed) {
                pixel = readPixel(at.first, at.second);
            }
        });
    _fixture->scene = kite::Scene::create();
    director->runWithScene(_fixture->scene);
    return true;
}

void HostAppFixture::SetUp() {
    host::Clock::setForTest({500, 0});
    ASSERT_TRUE(host::TestDriver::launch(std::make_unique<AppController>()));
    // The scene enters at the first frame.
    frames(1);
}

void HostAppFixture::TearDown() {
    terminateLaunch();
}

host::GLShellView& HostAppFixture::shell() {
    return launchedShellView();
}

void HostAppFixture::frames(int count) {
    stepFrames(count);
}

void HostAppFixture::touch(host::TouchPhase phase, float x, float y) {
    // The mouse is given a top-left origin, so the GL y is flipped: y = 100 becomes 1136 - 100 =
    // 1036.
    host::TestDriver::mouse(shell(), phase, x, static_cast<float>(kHeight) - y);
    host::TestDriver::pumpEvents();
}

void HostAppFixture::tap(float x, float y) {
    touch(host::TouchPhase::Began, x, y);
    touch(host::TouchPhase::Ended, x, y);
}

std::vector<Pixel> HostAppFixture::drawnPixels(const std::vector<std::pair<int, int>>& points) {
    _grabbed.clear();
    for (const auto& at : points) {
        // This marker value stays in the result when no after-draw event fires during the frame,
        // so a test sees it in place of a real read.
        _grabbed[at] = Pixel{1, 2, 3, 4};
    }
    frames(1);
    std::vector<Pixel> drawn;
    for (const auto& at : points) {
        // Points are looked up through operator[], so repeated points share one map entry and
        // yield the same pixel.
        drawn.push_back(_grabbed[at]);
    }
    return drawn;
}

}  // namespace kite_test
