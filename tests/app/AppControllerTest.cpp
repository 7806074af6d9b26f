/*
 * Drives the app controller through the host test driver, with a TestApplication that logs each
 * callback it receives. The tests check the launch order, the window and view setup, the surface
 * buffers, the display link, background and foreground, resize, touch forwarding and the tear-down
 * on close. Each fixture test launches through TestDriver and ends in terminateLaunch.
 * controller() and shell() reach the live controller and its GL shell view through the shared host
 * application's delegate, so they are valid only after a launch. The root view controller's
 * orientation answers are checked apart, without any launch.
 */
#include "app/ios/AppController.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ios/RootViewController.h"
#include "host/Application.h"
#include "host/DisplayLink.h"
#include "host/TestDriver.h"
#include "host/Window.h"
#include "kite/base/Configuration.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerTouchAllAtOnce.h"
#include "kite/base/Touch.h"
#include "kite/platform/ios/Application.h"
#include "kite/platform/ios/GLViewImpl.h"
#include "tests/support/AppStepping.h"

namespace {

using host::TestDriver;
using host::TouchPhase;
using kite::Director;
using Log = std::vector<std::string>;

// An application object that asks for the game's context and notes what the launch has
// done by the time each of its calls comes.
class TestApplication : public kite::Application {
public:
    void initGLContextAttrs() override {
        // Logs a different entry when the director already has a view, so the log shows the
        // attributes were asked for before the view was made.
        log.push_back(Director::getInstance()->getOpenGLView() ? "attrs after the view"
                                                               : "initGLContextAttrs");
        // Eight bits for each colour channel, 24 depth bits and 8 stencil bits; the first test
        // reads these back from the surface.
        kite::GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8});
    }
    bool applicationDidFinishLaunching() override {
        log.push_back("applicationDidFinishLaunching");
        viewAtLaunch = Director::getInstance()->getOpenGLView();
        // Gathered by the director when it got the view: the context was current then.
        maxTextureSizeAtLaunch = kite::Configuration::getInstance()->getMaxTextureSize();
        // Returning false lets the refusal test check that no frames start.
        return launches;
    }
    void applicationDidEnterBackground() override { log.push_back("background"); }
    void applicationWillEnterForeground() override { log.push_back("foreground"); }
    void applicationScreenSizeChanged(int width, int height) override {
        log.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    }

    Log log;
    bool launches = true;
    kite::GLView* viewAtLaunch = nullptr;
    int maxTextureSizeAtLaunch = 0;
};

class AppControllerTest : public ::testing::Test {
protected:
    // Runs after each test so that the next one starts without the previous launch's director,
    // window or display link.
    void TearDown() override { kite_test::terminateLaunch(); }

    kite_test::LaunchScope launchScope;

    bool launch() { return TestDriver::launch(std::make_unique<AppController>()); }
    static AppController& controller() {
        // The cast holds because launch() installs an AppController as the shared application's
        // delegate.
        return *static_cast<AppController*>(host::Application::shared().delegate());
    }
    static host::GLShellView& shell() { return *controller().viewController()->view(); }

    // The RefusesToLaunch test has no such object and expects the launch to fail.
    TestApplication app;
};

TEST_F(AppControllerTest, TheLaunchBuildsTheWindowAndHandsTheCurrentContextsViewToTheDirector) {
    ASSERT_TRUE(launch());
    EXPECT_EQ(app.log, (Log{"initGLContextAttrs", "applicationDidFinishLaunching"}));

    host::Window* window = controller().window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(host::Application::shared().keyWindow(), window);
    EXPECT_EQ(window->rootViewController(), controller().viewController());
    EXPECT_TRUE(host::Application::shared().isStatusBarHidden());
    EXPECT_FALSE(shell().isMultipleTouchEnabled());

    kite::GLView* view = Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(app.viewAtLaunch, view);
    EXPECT_EQ(view->getEAGLView(), &shell());
    EXPECT_GT(app.maxTextureSizeAtLaunch, 0);
    // The window size is in pixels: 640 by 1136, twice the shell's points.
    EXPECT_FLOAT_EQ(Director::getInstance()->getWinSize().width, 640);
    EXPECT_FLOAT_EQ(Director::getInstance()->getWinSize().height, 1136);

    // The surface has the buffers the application asked for.
    EXPECT_EQ(kite::GLViewImpl::_pixelFormat, kite::kEAGLColorFormatRGBA8);
    // These query the context the launch left current on this thread; the checks use at least,
    // since the surface may give more bits than asked.
    GLint alpha = 0, depth = 0, stencil = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_GE(alpha, 8);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);

    ASSERT_NE(host::DisplayLink::existing(), nullptr);
    EXPECT_TRUE(host::DisplayLink::existing()->isRunning());
}

TEST_F(AppControllerTest, ALaunchTheApplicationRefusesStartsNoFrames) {
    app.launches = false;
    // The launch itself still succeeds; only the display link stays absent or stopped.
    EXPECT_TRUE(launch());
    host::DisplayLink* link = host::DisplayLink::existing();
    EXPECT_TRUE(link == nullptr || !link->isRunning());
}

TEST(AppControllerWithoutApplication, RefusesToLaunch) {
    EXPECT_FALSE(TestDriver::launch(std::make_unique<AppController>()));
    TestDriver::terminate();
}

TEST_F(AppControllerTest, BackgroundAndForegroundReachTheApplication) {
    ASSERT_TRUE(launch());
    TestDriver::minimise(shell());
    TestDriver::pumpEvents();
    TestDriver::restore(shell());
    TestDriver::pumpEvents();
    EXPECT_EQ(app.log, (Log{"initGLContextAttrs", "applicationDidFinishLaunching", "background",
                            "foreground"}));
}

TEST_F(AppControllerTest, AResizeTellsTheApplicationTheShellsPixels) {
    ASSERT_TRUE(launch());
    // The 320 by 568 points reach the application as 640 by 1136 pixels.
    TestDriver::resize(shell(), 320, 568);
    TestDriver::pumpEvents();
    ASSERT_FALSE(app.log.empty());
    EXPECT_EQ(app.log.back(), "size 640x1136");
}

TEST_F(AppControllerTest, OneTouchAtATimeReachesTheListenersInDesignPoints) {
    ASSERT_TRUE(launch());
    // Half the pixels, letter-boxed 8 pixels from the left and the right.
    Director::getInstance()->getOpenGLView()->setDesignResolutionSize(
        312, 568, kite::ResolutionPolicy::SHOW_ALL);
    std::vector<std::string> seen;
    auto* listener = kite::EventListenerTouchAllAtOnce::create();
    auto record = [&seen](const char* phase) {
        return [&seen, phase](const std::vector<kite::Touch*>& touches, kite::Event*) {
            for (kite::Touch* t : touches) {
                seen.push_back(std::string(phase) + " " + std::to_string(t->getId()) + " " +
                               std::to_string(int(t->getLocationInView().x)) + "," +
                               std::to_string(int(t->getLocationInView().y)));
            }
        };
    };
    listener->onTouchesBegan = record("began");
    listener->onTouchesEnded = record("ended");
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    // Multiple touch is off, so finger 2's began and ended never arrive and finger 1 gets touch id
    // 0; 100,200 becomes (100 - 8) / 2 = 46 and 200 / 2 = 100, and 110,210 becomes 51,105.
    TestDriver::finger(shell(), TouchPhase::Began, 1, 100, 200);
    TestDriver::finger(shell(), TouchPhase::Began, 2, 300, 400);
    TestDriver::finger(shell(), TouchPhase::Ended, 2, 300, 400);
    TestDriver::finger(shell(), TouchPhase::Ended, 1, 110, 210);
    TestDriver::pumpEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"began 0 46,100", "ended 0 51,105"}));
}

TEST_F(AppControllerTest, ClosingTheWindowPurgesTheDirectorAndEndsTheView) {
    ASSERT_TRUE(launch());
    TestDriver::stepFrame();
    const auto directorId = Director::getInstance()->getObjectId();
    kite::GLView* view = Director::getInstance()->getOpenGLView();
    // The extra retain keeps the view alive past the tear-down, so its count can still be read
    // afterwards.
    view->retain();
    const auto references = view->getReferenceCount();
    TestDriver::close(shell());
    TestDriver::pumpEvents();
    EXPECT_FALSE(host::Application::shared().isRunning());
    TestDriver::terminate();
    // One reference fewer shows that the tear-down released its hold on the view.
    EXPECT_EQ(view->getReferenceCount(), references - 1);
    EXPECT_EQ(host::DisplayLink::existing(), nullptr);
    // A different object id means the purge left a new director instance behind.
    EXPECT_NE(Director::getInstance()->getObjectId(), directorId);
    view->release();
}

TEST(RootViewController, TurnsToEveryOrientationButUpsideDown) {
    RootViewController controller;
    EXPECT_EQ(controller.supportedInterfaceOrientations(), 26);
    EXPECT_TRUE(controller.shouldAutorotate());
    EXPECT_TRUE(controller.prefersStatusBarHidden());
    // The question of systems before 6 allows landscape only.
    EXPECT_FALSE(controller.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::Portrait));
    EXPECT_FALSE(controller.shouldAutorotateToInterfaceOrientation(
        InterfaceOrientation::PortraitUpsideDown));
    EXPECT_TRUE(
        controller.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft));
    EXPECT_TRUE(
        controller.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeRight));
}

}  // namespace
