#include "host/Application.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/DisplayLink.h"
#include "host/TestDriver.h"
#include "host/Window.h"
#include "tests/host/HostTestApp.h"

namespace {

using host::Application;
using host::TestDriver;
using Log = std::vector<std::string>;

host_test::HostTestApp& testApp() {
    return *static_cast<host_test::HostTestApp*>(Application::shared().delegate());
}

TEST(Application, LaunchBuildsTheKeyWindowWithItsRootController) {
    Log log;
    ASSERT_TRUE(TestDriver::launch(std::make_unique<host_test::HostTestApp>(log)));
    Application& app = Application::shared();
    EXPECT_TRUE(app.isRunning());
    ASSERT_NE(app.keyWindow(), nullptr);
    host::ViewController* root = app.keyWindow()->rootViewController();
    ASSERT_EQ(root, &testApp().controller());
    EXPECT_EQ(root->supportedInterfaceOrientations(), 26);
    EXPECT_TRUE(root->shouldAutorotate());
    EXPECT_TRUE(root->prefersStatusBarHidden());
    EXPECT_TRUE(app.isStatusBarHidden());
    TestDriver::terminate();
    EXPECT_EQ(app.keyWindow(), nullptr);
    EXPECT_EQ(log, (Log{"didFinishLaunching", "willTerminate", "destroyed"}));
}

TEST(Application, MinimiseAndRestoreAreBackgroundAndForeground) {
    Log log;
    ASSERT_TRUE(TestDriver::launch(std::make_unique<host_test::HostTestApp>(log)));
    host::GLShellView& view = *testApp().view();
    TestDriver::minimise(view);
    TestDriver::minimise(view);  // already in the background
    TestDriver::pumpEvents();
    EXPECT_TRUE(Application::shared().isInBackground());
    TestDriver::restore(view);
    TestDriver::restore(view);  // a restore from maximised: not a return to the foreground
    TestDriver::pumpEvents();
    EXPECT_FALSE(Application::shared().isInBackground());
    EXPECT_EQ(log, (Log{"didFinishLaunching", "willResignActive", "didEnterBackground",
                        "willEnterForeground", "didBecomeActive"}));
    TestDriver::terminate();
}

TEST(Application, AWindowResizeTellsTheRootController) {
    Log log;
    ASSERT_TRUE(TestDriver::launch(std::make_unique<host_test::HostTestApp>(log)));
    TestDriver::resize(*testApp().view(), 400, 700);
    TestDriver::pumpEvents();
    EXPECT_EQ(log, (Log{"didFinishLaunching", "viewSizeChanged"}));
    EXPECT_EQ(testApp().view()->pixelWidth(), 640);
    TestDriver::terminate();
}

// Closes its window during launch and counts the frames the loop runs before it sees that.
class ClosingApp : public host_test::HostTestApp {
public:
    ClosingApp(Log& log, int& frames) : HostTestApp(log), _frames(frames) {}
    bool didFinishLaunching() override {
        if (!HostTestApp::didFinishLaunching()) {
            return false;
        }
        host::DisplayLink::shared().startMainLoop(view(), [this] { ++_frames; });
        TestDriver::close(*view());
        return true;
    }

private:
    int& _frames;
};

// Refuses to launch after building its window.
class FailingApp : public host_test::HostTestApp {
public:
    using HostTestApp::HostTestApp;
    bool didFinishLaunching() override {
        HostTestApp::didFinishLaunching();
        return false;
    }
};

TEST(Application, AFailedLaunchEndsAtOnceWithAFailureStatus) {
    Log log;
    EXPECT_EQ(Application::main(std::make_unique<FailingApp>(log)), 1);
    EXPECT_EQ(log, (Log{"didFinishLaunching", "willTerminate", "destroyed"}));
    EXPECT_FALSE(Application::shared().isRunning());
}

TEST(Application, ClosingTheWindowEndsTheLoopAndTerminates) {
    Log log;
    int frames = 0;
    EXPECT_EQ(Application::main(std::make_unique<ClosingApp>(log, frames)), 0);
    EXPECT_EQ(log, (Log{"didFinishLaunching", "willTerminate", "destroyed"}));
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(Application::shared().isRunning());
    EXPECT_EQ(host::DisplayLink::existing(), nullptr);
}

TEST(Application, TheLoopRunsFramesUntilTheWindowCloses) {
    class ClosingAfterFrames : public host_test::HostTestApp {
    public:
        ClosingAfterFrames(Log& log, int& frames) : HostTestApp(log), _frames(frames) {}
        bool didFinishLaunching() override {
            if (!HostTestApp::didFinishLaunching()) {
                return false;
            }
            host::DisplayLink::shared().startMainLoop(view(), [this] {
                if (++_frames == 3) {
                    TestDriver::close(*view());
                }
            });
            return true;
        }

    private:
        int& _frames;
    };
    Log log;
    int frames = 0;
    EXPECT_EQ(Application::main(std::make_unique<ClosingAfterFrames>(log, frames)), 0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(log.back(), "destroyed");
}

TEST(Application, AStepHandlesTheQueuedInputThenRunsOneFrame) {
    Log log;
    ASSERT_TRUE(TestDriver::launch(std::make_unique<host_test::HostTestApp>(log)));
    struct Order : host::TouchReceiver {
        void touches(host::TouchPhase, int, const intptr_t[], const float[],
                     const float[]) override {
            log.push_back("touch");
        }
        Log log;
    } order;
    host::GLShellView& view = *testApp().view();
    view.setTouchReceiver(&order);
    host::DisplayLink::shared().startMainLoop(&view, [&] { order.log.push_back("frame"); });
    TestDriver::mouse(view, host::TouchPhase::Began, 10, 10);
    TestDriver::stepFrame();
    TestDriver::stepFrame();
    EXPECT_EQ(order.log, (Log{"touch", "frame", "frame"}));
    TestDriver::terminate();
}

TEST(Application, QuitEndsTheLoop) {
    Log log;
    ASSERT_TRUE(TestDriver::launch(std::make_unique<host_test::HostTestApp>(log)));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Application::shared().runLoop();
    EXPECT_FALSE(Application::shared().isRunning());
    TestDriver::terminate();
}

TEST(Application, ALaunchThatFailsIsAnswered) {
    class Failing : public host::ApplicationDelegate {
        bool didFinishLaunching() override { return false; }
    };
    EXPECT_FALSE(TestDriver::launch(std::make_unique<Failing>()));
    TestDriver::terminate();
}

TEST(Application, OpenURLRefusesAnythingButTheWeb) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Application::shared().openURL("file:///etc/passwd"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("only http and https"),
              std::string::npos);
}

}  // namespace
