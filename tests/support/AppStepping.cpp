/*
 * Helpers for launches in test mode: restoring the context attributes and host clock when a scope
 * ends, ending a launch so its autoreleased objects stay out of the next, finding the delegate's
 * shell view, and stepping frames on the test clock.
 */
#include "tests/support/AppStepping.h"

#include "app/ios/AppController.h"
#include "app/ios/RootViewController.h"
#include "host/Application.h"
#include "host/Clock.h"
#include "host/TestDriver.h"
#include "kite/base/AutoreleasePool.h"
#include "kite/base/PoolManager.h"

namespace kite_test {

LaunchScope::~LaunchScope() {
    kite::GLView::setGLContextAttrs(_contextAttrs);
    host::Clock::useSystemClock();
}

void terminateLaunch() {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    host::TestDriver::terminate();
    kite::PoolManager::destroyInstance();
}

host::GLShellView& launchedShellView() {
    auto& controller = *static_cast<AppController*>(host::Application::shared().delegate());
    return *controller.viewController()->view();
}

void stepFrames(int count) {
    for (int i = 0; i < count; ++i) {
        host::Clock::advanceForTest(1.0 / 60);
        host::TestDriver::stepFrame();
    }
}

}  // namespace kite_test
