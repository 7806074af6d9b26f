// A headless application launched the way `main` launches the game: the host's application
// runs AppController over SDL's window shell, and the test steps the display link, feeds the
// window input and reads back what each frame drew.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ios/AppController.h"
#include "app/ios/RootViewController.h"
#include "host/Application.h"
#include "host/Clock.h"
#include "host/DisplayLink.h"
#include "host/TestDriver.h"
#include "kite/2d/Layer.h"
#include "kite/2d/LayerColor.h"
#include "kite/2d/Scene.h"
#include "kite/2d/Sprite.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/platform/GLView.h"
#include "kite/platform/Image.h"
#include "kite/platform/ios/Application.h"
#include "kite/renderer/TextureCache.h"
#include "tests/support/AppStepping.h"
#include "tests/support/GLTestSurface.h"
#include "tests/support/ScopedEnv.h"

namespace {

using host::TestDriver;
using host::TouchPhase;
using kite::Director;
using kite_test::Pixel;
using Journal = std::vector<std::string>;

// A layer that claims the touches that begin inside its content rectangle and notes where,
// in GL points, each of its touches goes.
class TouchPad : public kite::LayerColor {
public:
    static TouchPad* create(Journal* journal, const std::string& label, const kite::Color4B& c) {
        auto* pad = new TouchPad(journal, label);
        pad->initWithColor(c);
        pad->autorelease();
        pad->setTouchMode(kite::Touch::DispatchMode::ONE_BY_ONE);
        pad->setTouchEnabled(true);
        return pad;
    }

    bool onTouchBegan(kite::Touch* touch, kite::Event*) override {
        const kite::Vec2 local = convertToNodeSpace(touch->getLocation());
        const bool inside = local.x >= 0 && local.y >= 0 && local.x < _contentSize.width &&
                            local.y < _contentSize.height;
        note("began", touch, inside ? " claimed" : "");
        return inside;
    }
    void onTouchMoved(kite::Touch* touch, kite::Event*) override { note("moved", touch, ""); }
    void onTouchEnded(kite::Touch* touch, kite::Event*) override { note("ended", touch, ""); }

private:
    TouchPad(Journal* journal, std::string label) : _journal(journal), _label(std::move(label)) {}
    void note(const char* phase, kite::Touch* touch, const char* extra) {
        const kite::Vec2 at = touch->getLocation();
        _journal->push_back(_label + " " + phase + " " + std::to_string(std::lround(at.x)) + "," +
                            std::to_string(std::lround(at.y)) + extra);
    }

    Journal* _journal;
    std::string _label;
};

// A 4 x 4 picture: the top half white, the bottom half yellow, as a cached texture.
kite::Texture2D* twoTonePicture() {
    std::vector<unsigned char> rgba;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const unsigned char blue = row < 2 ? 255 : 0;
            rgba.insert(rgba.end(), {255, 255, blue, 255});
        }
    }
    auto* image = new kite::Image();
    image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), 4, 4, 8, true);
    kite::Texture2D* texture =
        Director::getInstance()->getTextureCache()->addImage(image, "two-tone");
    image->release();
    return texture;
}

// The application: a design size of half the phone's pixels (so every point is 2 x 2 pixels),
// a blue background, a red pad and a green pad overlapping it on top, and a sprite of a
// two-tone picture, 40 points square, that moves right at 60 points a second.
class SceneApp : public kite::Application {
public:
    void initGLContextAttrs() override { kite::GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8}); }
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        director->getOpenGLView()->setDesignResolutionSize(320, 568,
                                                           kite::ResolutionPolicy::SHOW_ALL);
        scene = kite::Scene::create();
        scene->addChild(kite::LayerColor::create(kite::Color4B(0, 0, 255, 255)));
        red = TouchPad::create(&touches, "red", kite::Color4B(255, 0, 0, 255));
        red->setContentSize(kite::Size(100, 100));
        red->setPosition(20, 20);
        scene->addChild(red, 1);
        green = TouchPad::create(&touches, "green", kite::Color4B(0, 255, 0, 255));
        green->setContentSize(kite::Size(50, 50));
        green->setPosition(100, 100);
        scene->addChild(green, 2);
        ball = kite::Sprite::createWithTexture(twoTonePicture());
        ball->setScale(10);
        ball->setPosition(100, 300);
        scene->addChild(ball, 3);
        director->getScheduler()->schedulePerFrame(
            [this](float dt) { ball->setPositionX(ball->getPositionX() + 60 * dt); }, this, 0,
            false);
        director->getEventDispatcher()->addCustomEventListener(
            Director::EVENT_AFTER_DRAW, [this](kite::EventCustom*) { grab(); });
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    // Pixels (GL's bottom-left origin) read back after each frame's drawing, before the swap.
    std::map<std::pair<int, int>, Pixel> grabbed;
    Journal touches;
    kite::Scene* scene = nullptr;
    TouchPad* red = nullptr;
    TouchPad* green = nullptr;
    kite::Sprite* ball = nullptr;

private:
    void grab() {
        for (auto& [at, pixel] : grabbed) {
            pixel = kite_test::readPixel(at.first, at.second);
        }
    }
};

class SceneAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Clock::setForTest({500, 0});
        ASSERT_TRUE(TestDriver::launch(std::make_unique<AppController>()));
    }
    void TearDown() override { kite_test::terminateLaunch(); }

    kite_test::LaunchScope launchScope;

    static host::GLShellView& shell() {
        auto& controller = *static_cast<AppController*>(host::Application::shared().delegate());
        return *controller.viewController()->view();
    }
    // Steps the display link, 1/60 s of the host clock a frame.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            host::Clock::advanceForTest(1.0 / 60);
            TestDriver::stepFrame();
        }
    }
    Pixel pixelAt(int x, int y) { return app.grabbed[{x, y}]; }
    void watch(std::initializer_list<std::pair<int, int>> points) {
        for (const auto& at : points) {
            app.grabbed[at] = Pixel{1, 2, 3, 4};
        }
    }

    kite_test::ScopedEnv screen{"KITE_SCREEN", "phone"};
    SceneApp app;
};

constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kYellow{255, 255, 0, 255};

TEST_F(SceneAppTest, SteppedFramesDrawTheSceneAtTheDesignScale) {
    EXPECT_EQ(shell().pixelWidth(), 640);
    EXPECT_FLOAT_EQ(Director::getInstance()->getWinSize().width, 320);
    // Pads in points: red (20..120), green (100..150); two pixels a point.
    watch({{20, 20},
           {100, 100},
           {150, 150},
           {210, 210},
           {250, 250},
           {290, 290},
           {310, 310},
           {600, 1100}});
    frames(3);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 3u);
    EXPECT_EQ(pixelAt(20, 20), kBlue);
    EXPECT_EQ(pixelAt(100, 100), kRed);
    EXPECT_EQ(pixelAt(150, 150), kRed);
    EXPECT_EQ(pixelAt(210, 210), kGreen);
    EXPECT_EQ(pixelAt(250, 250), kGreen);
    EXPECT_EQ(pixelAt(290, 290), kGreen);
    EXPECT_EQ(pixelAt(310, 310), kBlue);
    EXPECT_EQ(pixelAt(600, 1100), kBlue);

    // A move shows in the next frame.
    app.green->setPosition(200, 400);
    frames(1);
    EXPECT_EQ(pixelAt(210, 210), kRed);
    EXPECT_EQ(pixelAt(290, 290), kBlue);
}

// The first frame's delta time is 0; each later one moves the sprite by one point.
TEST_F(SceneAppTest, ASpriteMovedByItsUpdateIsDrawnWhereTheSteppedClockPutsIt) {
    // The sprite spans 80..120 x 280..320 points at first: pixels 160..240 x 560..640.
    watch({{170, 630}, {170, 570}, {150, 570}, {230, 570}, {250, 570}});
    frames(1);
    EXPECT_FLOAT_EQ(app.ball->getPositionX(), 100);
    EXPECT_EQ(pixelAt(170, 630), kWhite);
    EXPECT_EQ(pixelAt(170, 570), kYellow);
    EXPECT_EQ(pixelAt(150, 570), kBlue);
    EXPECT_EQ(pixelAt(230, 570), kYellow);
    EXPECT_EQ(pixelAt(250, 570), kBlue);

    frames(10);
    EXPECT_NEAR(app.ball->getPositionX(), 110, 1e-3);
    // Now 90..130 points: pixels 180..260.
    EXPECT_EQ(pixelAt(170, 630), kBlue);
    EXPECT_EQ(pixelAt(250, 570), kYellow);
}

TEST_F(SceneAppTest, TouchesReachTheTopClaimingLayerInDesignPointsAndAreSwallowed) {
    frames(1);
    // Surface pixels, origin top left: (240, 1136 - 240) is the point (120, 120) in GL points.
    TestDriver::mouse(shell(), TouchPhase::Began, 240, 896);
    TestDriver::mouse(shell(), TouchPhase::Moved, 250, 880);
    TestDriver::mouse(shell(), TouchPhase::Ended, 250, 880);
    frames(1);
    EXPECT_EQ(app.touches, (Journal{"green began 120,120 claimed", "green moved 125,128",
                                    "green ended 125,128"}));

    // Outside the green pad: green declines, the red pad below claims.
    app.touches.clear();
    TestDriver::mouse(shell(), TouchPhase::Began, 100, 1000);
    TestDriver::mouse(shell(), TouchPhase::Ended, 100, 1000);
    frames(1);
    EXPECT_EQ(app.touches,
              (Journal{"green began 50,68", "red began 50,68 claimed", "red ended 50,68"}));
}

TEST_F(SceneAppTest, PauseDrawsAtFourFramesASecondAndResumeRestoresSixty) {
    frames(1);
    host::DisplayLink* link = host::DisplayLink::existing();
    ASSERT_NE(link, nullptr);
    EXPECT_DOUBLE_EQ(link->interval(), 1.0 / 60);
    Director::getInstance()->pause();
    EXPECT_DOUBLE_EQ(link->interval(), 0.25);
    frames(2);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 3u);
    Director::getInstance()->resume();
    EXPECT_DOUBLE_EQ(link->interval(), 1.0 / 60);
}

TEST_F(SceneAppTest, EndPurgesAtTheNextRefreshAndStopsTheDisplayLink) {
    frames(2);
    const auto id = Director::getInstance()->getObjectId();
    Director::getInstance()->end();
    frames(1);
    EXPECT_EQ(host::DisplayLink::existing(), nullptr);
    EXPECT_NE(Director::getInstance()->getObjectId(), id);
    EXPECT_EQ(Director::getInstance()->getOpenGLView(), nullptr);
    // Later refreshes find no link to run.
    frames(2);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);
}

}  // namespace
