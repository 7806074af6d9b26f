#include "game/AppDelegate.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "game/LogoScene.h"
#include "host/DisplayLink.h"
#include "host/TestDriver.h"
#include "kite/base/Director.h"
#include "kite/platform/GLView.h"
#include "kite/platform/ios/Application.h"
#include "tests/game/AppDelegateFixture.h"

namespace {

using kite::Director;

class AppDelegateTest : public kite_test::AppDelegateFixture {};

// The program's static object is the application before anything launches it.
TEST(AppDelegateObject, IsTheSharedApplicationFromBeforeMain) {
    kite::Application* app = kite::Application::getInstance();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(typeid(*app), typeid(AppDelegate));
}

TEST_F(AppDelegateTest, LaunchAsksForTheContextAndRunsTheLogoSceneOnTheDelegatesView) {
    const kite::GLContextAttrs attrs = kite::GLView::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits, 8);
    EXPECT_EQ(attrs.greenBits, 8);
    EXPECT_EQ(attrs.blueBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);

    Director* director = Director::getInstance();
    // The view the platform delegate made, not one of the game's own.
    kite::GLView* view = director->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getEAGLView(), &shell());
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    // The display link starts only when the launch answered true.
    ASSERT_NE(host::DisplayLink::existing(), nullptr);
    EXPECT_DOUBLE_EQ(host::DisplayLink::existing()->interval(), 1.0 / 60);

    frames(1);
    EXPECT_NE(runningLayer<LogoScene>(), nullptr);
}

// A minimised window only stops the frames: the logo scene, and the time it has run, stay
// as they were, however often the window goes and comes back.
TEST_F(AppDelegateTest, BackgroundAndForegroundOnlyStopAndRestartTheAnimation) {
    frames(1);
    kite::Scene* logo = runningScene();
    frames(30);
    for (int round = 0; round < 3; ++round) {
        const unsigned drawn = Director::getInstance()->getTotalFrames();
        host::TestDriver::minimise(shell());
        frames(600);
        EXPECT_EQ(Director::getInstance()->getTotalFrames(), drawn);
        host::TestDriver::restore(shell());
        frames(1);
        EXPECT_EQ(Director::getInstance()->getTotalFrames(), drawn + 1);
        EXPECT_EQ(runningScene(), logo);
    }
    // Half a second shown so far (the restarting frames count no time); the change comes
    // after another half.
    frames(25);
    EXPECT_EQ(runningScene(), logo);
    frames(10);
    EXPECT_NE(runningScene(), logo);
}

}  // namespace
