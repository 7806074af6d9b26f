/*
 * Launches the game for each test and reads back what it draws. SetUp pins the host clock to a
 * fixed launch time, launches the app controller through the test driver, and hooks the director's
 * after-draw event. On each drawn frame that hook fills the requested pixels in _grabbed and,
 * while _screenshotName is set, writes the framebuffer out. drawnPixels and screenshot set that
 * state, step one frame and then read or reset it, so both depend on the hook installed in SetUp.
 */
#include "tests/game/AppDelegateFixture.h"

#include <memory>

#include "app/ios/AppController.h"
#include "host/Clock.h"
#include "host/TestDriver.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "tests/support/AppStepping.h"
#include "tests/support/Screenshot.h"

namespace kite_test {

namespace {

constexpr host::TimeValue kLaunchTime{500, 0};

}  // namespace

void AppDelegateFixture::SetUp() {
    host::Clock::setForTest(kLaunchTime);
    ASSERT_TRUE(host::TestDriver::launch(std::make_unique<AppController>()));
    kite::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        kite::Director::EVENT_AFTER_DRAW, [this](kite::EventCustom*) {
            for (auto& [at, pixel] : _grabbed) {
                pixel = readPixel(at.first, at.second);
            }
            if (_screenshotName) {
                const std::string path = screenshotPath(_screenshotName);
                // An empty path passes without writing anything.
                EXPECT_TRUE(path.empty() || writeFramebufferPng(path));
            }
        });
}

void AppDelegateFixture::TearDown() {
    terminateLaunch();
}

host::GLShellView& AppDelegateFixture::shell() {
    return launchedShellView();
}

void AppDelegateFixture::frames(int count) {
    stepFrames(count);
}

double AppDelegateFixture::elapsed() {
    return host::Clock::nowSeconds() - double(kLaunchTime.seconds);
}

void AppDelegateFixture::tap(float x, float y) {
    // Turns the bottom-left y into a distance from the top. For example, a height of 960 and y of
    // 100 give 860.
    const float top = static_cast<float>(shell().pixelHeight()) - y;
    host::TestDriver::mouse(shell(), host::TouchPhase::Began, x, top);
    host::TestDriver::mouse(shell(), host::TouchPhase::Ended, x, top);
    // Pumping the events makes both phases handled before tap returns.
    host::TestDriver::pumpEvents();
}

kite::Scene* AppDelegateFixture::runningScene() {
    return kite::Director::getInstance()->getRunningScene();
}

std::vector<Pixel> AppDelegateFixture::drawnPixels(const std::vector<std::pair<int, int>>& points) {
    // Clearing drops the points of an earlier call, so the hook reads only these.
    _grabbed.clear();
    for (const auto& at : points) {
        _grabbed[at] = Pixel{1, 2, 3, 4};
    }
    frames(1);
    std::vector<Pixel> drawn;
    for (const auto& at : points) {
        drawn.push_back(_grabbed[at]);
    }
    return drawn;
}

void AppDelegateFixture::screenshot(const char* name) {
    _screenshotName = name;
    frames(1);
    // Reset so that later frames write no picture.
    _screenshotName = nullptr;
}

}  // namespace kite_test
