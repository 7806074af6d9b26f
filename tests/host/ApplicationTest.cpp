/*
 * Drives host::Application through its lifecycle with HostTestApp delegates that append each
 * callback to a shared string log, then compares that log with the expected order. Some tests step
 * the application by hand through TestDriver: launch, minimise, restore, resize, stepFrame,
 * pumpEvents and terminate. Others run Application::main to completion, with delegates that close
 * their window from inside launch or from a DisplayLink frame callback. Each TestDriver::launch is
 * paired with a TestDriver::terminate, so the next test starts from a shared Application that is
 * not running. The file-size test forks a child for each launch path, so a signal or an exit in
 * the child cannot end the test run.
 */
#include "host/Application.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/DefaultsStore.h"
#include "host/DisplayLink.h"
#include "host/TestDriver.h"
#include "host/Window.h"
#include "tests/host/HostTestApp.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace {

using host::Application;
using host::TestDriver;
using Log = std::vector<std::string>;

// Gets the test delegate back from the shared Application. The cast is unchecked, so this is valid
// only between a launch with a HostTestApp (or a subclass) and the matching terminate.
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
    // Terminate clears the key window and logs willTerminate, then destroyed, after the single
    // didFinishLaunching from launch.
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
    // Each transition is logged only once despite the repeated minimise and restore, so the log
    // holds one pair of entries for each direction.
    EXPECT_EQ(log, (Log{"didFinishLaunching", "willResignActive", "didEnterBackground",
                        "willEnterForeground", "didBecomeActive"}));
    TestDriver::terminate();
}

TEST(Application, AWindowResizeTellsTheRootController) {
    Log log;
    ASSERT_TRUE(TestDriver::launch(std::make_unique<host_test::HostTestApp>(log)));
    // The resize asks for 400 by 700, and the test checks that pixelWidth then reads 640 and that
    // exactly one viewSizeChanged was logged after pumping.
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
        // Starts the frame callback before the close, so _frames counts any frame that runs after
        // launch returns; the test expects none.
        host::DisplayLink::shared().startMainLoop(view(), [this] { ++_frames; });
        // Closing inside didFinishLaunching must stop the loop before it runs a single frame.
        TestDriver::close(*view());
        return true;
    }

private:
    // Refers to the test's counter, which outlives the app because main destroys the delegate
    // before it returns.
    int& _frames;
};

// Refuses to launch after building its window.
class FailingApp : public host_test::HostTestApp {
public:
    using HostTestApp::HostTestApp;
    bool didFinishLaunching() override {
        // Builds the window first, so the failure path has to tear down a window that was really
        // built; the base result is ignored.
        HostTestApp::didFinishLaunching();
        return false;
    }
};

TEST(Application, AFailedLaunchEndsAtOnceWithAFailureStatus) {
    Log log;
    // A refused launch makes main return 1, and it still calls willTerminate and destroys the
    // delegate.
    EXPECT_EQ(Application::main(std::make_unique<FailingApp>(log)), 1);
    EXPECT_EQ(log, (Log{"didFinishLaunching", "willTerminate", "destroyed"}));
    EXPECT_FALSE(Application::shared().isRunning());
}

TEST(Application, ClosingTheWindowEndsTheLoopAndTerminates) {
    Log log;
    int frames = 0;
    // A close during launch makes main return 0, run no frame and leave no DisplayLink behind.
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
                // Closes on the third frame; the test expects exactly three, so no further frame
                // may run after the close.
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
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "destroyed");
}

TEST(Application, AStepHandlesTheQueuedInputThenRunsOneFrame) {
    Log log;
    ASSERT_TRUE(TestDriver::launch(std::make_unique<host_test::HostTestApp>(log)));
    // Records touch delivery and frame callbacks in one shared log, so their relative order can be
    // checked.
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
    // The press is queued before either step; the first step must deliver it before its frame, and
    // the second step finds no input left.
    TestDriver::mouse(view, host::TouchPhase::Began, 10, 10);
    TestDriver::stepFrame();
    TestDriver::stepFrame();
    EXPECT_EQ(order.log, (Log{"touch", "frame", "frame"}));
    TestDriver::terminate();
}

TEST(Application, QuitEndsTheLoop) {
    Log log;
    ASSERT_TRUE(TestDriver::launch(std::make_unique<host_test::HostTestApp>(log)));
    // Pushes a real SDL quit event, so runLoop returns on its own rather than through a window
    // close.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Application::shared().runLoop();
    EXPECT_FALSE(Application::shared().isRunning());
    TestDriver::terminate();
}

TEST(Application, ALaunchThatFailsIsAnswered) {
    class Failing : public host::ApplicationDelegate {
        // This delegate is not a HostTestApp, so testApp() must not be used here; terminate still
        // follows the failed launch.
        bool didFinishLaunching() override { return false; }
    };
    EXPECT_FALSE(TestDriver::launch(std::make_unique<Failing>()));
    TestDriver::terminate();
}

// Under a file-size limit, a write past it raises SIGXFSZ, which ends the process unless
// the host ignores it. Each launch runs in a child process with a limit that the settings
// write below crosses.
TEST(Application, AWritePastTheFileSizeLimitFailsAndKeepsTheOldFile) {
    // Writes in its launch; the application frees it before main returns.
    class Writer : public host::ApplicationDelegate {
    public:
        Writer(std::string path, bool& wrote) : _path(std::move(path)), _wrote(wrote) {}

    private:
        bool didFinishLaunching() override {
            // 100000 characters exceed the child's 4096-byte limit, so the save must fail; the
            // result lands in the child's own flag.
            _wrote = host::DefaultsStore(_path).setObject(
                "big", host::PlistValue::string(std::string(100000, 'x')));
            return false;
        }
        std::string _path;
        bool& _wrote;
    };
    // Runs the same check once through each way of launching.
    const struct {
        const char* how;
        void (*launch)(std::unique_ptr<host::ApplicationDelegate>);
    } launches[] = {
        {"Application::main", [](auto delegate) { Application::main(std::move(delegate)); }},
        {"TestDriver::launch", [](auto delegate) { TestDriver::launch(std::move(delegate)); }},
    };
    const std::string old =
        "<plist version=\"1.0\"><dict><key>a</key><integer>1</integer></dict></plist>";
    for (const auto& l : launches) {
        kite_test::ScratchFolder scratch;
        const std::string path = scratch.write("UserDefaults.plist", old);
        // The scratch store holding old is made before the fork, so the parent can read back what
        // the child left on disk.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The limit binds only the child; 4096 bytes is enough for the old file but not for
            // the 100000-character value.
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // Starts true, so the child exits 1 unless the save really returns false.
            bool wrote = true;
            kite_test::LogCapture log;
            l.launch(std::make_unique<Writer>(path, wrote));
            // The child passes only when the save reported failure and the captured log holds the
            // EFBIG message text.
            const bool logged = log.text().find(std::strerror(EFBIG)) != std::string::npos;
            ::_exit(!wrote && logged ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // For a child that was killed, the message names the signal instead of saying exit.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << l.how << ": " << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "exit");
        // The parent checks the disk itself: the failed save must leave the earlier contents
        // unchanged, byte for byte.
        EXPECT_EQ(scratch.read("UserDefaults.plist"), old) << l.how;
    }
}

TEST(Application, OpenURLRefusesAnythingButTheWeb) {
    kite_test::LogCapture log;
    // A file URL must be refused and logged, even with no launch; the logged text names http and
    // https as the only schemes accepted.
    EXPECT_FALSE(Application::shared().openURL("file:///etc/passwd"));
    EXPECT_NE(log.text().find("only http and https"), std::string::npos);
}

}  // namespace
