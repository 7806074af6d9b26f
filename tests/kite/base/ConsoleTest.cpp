/*
 * Drives the console's commands by calling their callbacks directly, with a UNIX socket pair
 * standing in for a client: the console writes to one end and the test drains the other without
 * blocking. Commands that touch the director only queue their work, so tests call runQueued to
 * tick the scheduler, then check both the side effect and the text sent. ConsoleViewTest adds a
 * frame view and a touch listener that records each touch phase with its view location, so the
 * touch and resolution commands are checked end to end. Upload, exit and readBytes are exercised
 * on the raw sockets as well.
 */
#include "kite/base/Console.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kite/2d/Scene.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerTouchAllAtOnce.h"
#include "kite/base/Scheduler.h"
#include "kite/base/Touch.h"
#include "kite/base/Version.h"
#include "kite/platform/GLView.h"
#include "tests/support/FrameView.h"
#include "tests/support/RenderTestSurface.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchFolder.h"

namespace {

using kite::Director;

// The console of a director whose writable folder is a scratch folder, talked to through a
// socket pair: the console writes on one end, the test reads the other.
class ConsoleTest : public kite_test::RenderTestSurface {
protected:
    void SetUp() override {
        RenderTestSurface::SetUp();
        // ends[0] plays the client socket the console writes to; ends[1] is the test's side.
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        console = Director::getInstance()->getConsole();
    }
    void TearDown() override {
        // Ends that a test already closed are marked -1 and skipped, so no descriptor is closed
        // twice.
        for (int end : ends) {
            if (end >= 0) {
                close(end);
            }
        }
        RenderTestSurface::TearDown();
    }

    void run(const std::string& name, const std::string& args = "") {
        // at throws for an unknown command name, which fails the test rather than calling through
        // a missing entry.
        console->getCommands().at(name).callback(ends[0], args);
    }
    // What the console has sent so far.
    std::string received() {
        std::string text;
        char buffer[4096];
        ssize_t got = 0;
        // MSG_DONTWAIT makes recv return -1 once nothing is buffered instead of blocking, and a
        // closed peer returns 0; either ends the loop.
        while ((got = recv(ends[1], buffer, sizeof(buffer), MSG_DONTWAIT)) > 0) {
            text.append(buffer, static_cast<size_t>(got));
        }
        return text;
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(::send(ends[1], bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    }
    // Runs what the commands queued for the main thread.
    static void runQueued() { Director::getInstance()->getScheduler()->update(0); }

    kite_test::ScratchFolder documents;
    // Members start in declaration order, so the scratch folder exists before its path goes into
    // the environment.
    kite_test::ScopedEnv documentsEnv{"KITE_DOCUMENTS", documents.path().c_str()};
    int ends[2] = {-1, -1};
    kite::Console* console = nullptr;
};

TEST_F(ConsoleTest, HelpListsTheCommandsByNameWithTheirTabs) {
    run("help");
    const std::string text = received();
    // The 22 characters are the 21 of the text plus a zero byte the console sends after it;
    // allocator coming first and version last show the commands are listed by name.
    const std::string header("\nAvailable commands:\n", 22);
    ASSERT_EQ(text.compare(0, header.size(), header), 0);
    EXPECT_EQ(text.substr(header.size(), 11), "\tallocator\t");
    EXPECT_NE(text.find("\tallocator\t\tDisplay allocator diagnostics"), std::string::npos);
    EXPECT_NE(text.find("\tconfig\t\t\tPrint the Configuration object\n"), std::string::npos);
    EXPECT_NE(text.find("\tfileutils\t\tFlush or print the FileUtils info. Args: [flush | ] \n"),
              std::string::npos);
    const std::string last = "\tversion\t\t\tprint version string \n";
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    // Fifteen commands are registered.
    EXPECT_EQ(console->getCommands().size(), 15u);
}

TEST_F(ConsoleTest, ArgumentsItDoesNotKnowGetTheirAnswers) {
    struct Case {
        const char* command;
        const char* args;
        std::string answer;
    };
    // Each answer is what the command sends at once with no queued work; an empty answer means the
    // argument is ignored silently, while a doubled space, a non-numeric 2x or inf make touch
    // reject its arguments.
    const Case cases[] = {
        {"projection", "4d", "Unsupported argument: '4d'. Supported arguments: '2d' or '3d'\n"},
        {"projection", "", "Current projection: 3d\n"},
        {"fileutils", "x", "Unsupported argument: 'x'. Supported arguments: 'flush' or nothing"},
        {"texture", "x", "Unsupported argument: 'x'. Supported arguments: 'flush' or nothing"},
        {"fps", "", "FPS is: off\n"},
        {"debugmsg", "", "Debug message is: off\n"},
        {"director", "jump", ""},
        {"version", "", std::string(kite::kiteVersion()) + "\n"},
        {"touch", "tap 10", "touch: invalid arguments.\n"},
        {"touch", "tap 10 2x", "touch: invalid arguments.\n"},
        {"touch", "tap  10 20", "touch: invalid arguments.\n"},
        {"touch", "swipe 0 0 5", "touch: invalid arguments.\n"},
        {"touch", "swipe 0 0 inf 0", "touch: invalid arguments.\n"},
        {"touch", "jump 1 2", ""},
    };
    for (const Case& c : cases) {
        run(c.command, c.args);
        EXPECT_EQ(received(), c.answer) << c.command << " " << c.args;
    }
    run("director", "help");
    // Only the length of the help texts is pinned, not their wording.
    EXPECT_EQ(received().size(), 329u);
    run("touch", "-h");
    EXPECT_EQ(received().size(), 132u);
}

TEST_F(ConsoleTest, MainThreadWorkWaitsForTheSchedulerAndTheRestActsAtOnce) {
    run("debugmsg", "on");
    // The debug-message flag changes at once, while fps, projection and pause take effect only
    // when the scheduler runs.
    EXPECT_TRUE(console->isForwardingDebugMessages());
    run("fps", "on");
    run("projection", "2d");
    run("director", "pause");
    EXPECT_FALSE(Director::getInstance()->isDisplayStats());
    EXPECT_EQ(Director::getInstance()->getProjection(), Director::Projection::_3D);
    EXPECT_FALSE(Director::getInstance()->isPaused());
    runQueued();
    EXPECT_TRUE(Director::getInstance()->isDisplayStats());
    EXPECT_EQ(Director::getInstance()->getProjection(), Director::Projection::_2D);
    EXPECT_TRUE(Director::getInstance()->isPaused());
    run("director", "resume");
    // Unlike pause, resume acts without waiting for the queue.
    EXPECT_FALSE(Director::getInstance()->isPaused());

    run("config");
    // config sends nothing until the queued work runs, and its reply then ends with the "> "
    // prompt.
    EXPECT_EQ(received(), "");
    runQueued();
    const std::string config = received();
    EXPECT_NE(config.find("kite.version"), std::string::npos);
    EXPECT_EQ(config.substr(config.size() - 2), "> ");
}

TEST_F(ConsoleTest, ReportsTheFilesTheSceneGraphAndTheTextures) {
    run("fileutils");
    runQueued();
    const std::string files = received();
    // The writable path comes from KITE_DOCUMENTS with a trailing slash, matched under the label
    // exactly as the console prints it.
    EXPECT_NE(files.find("\nWriteble Path:\n" + documents.path() + "/\n"), std::string::npos);
    EXPECT_EQ(files.substr(files.size() - 2), "> ");

    run("scenegraph");
    runQueued();
    EXPECT_EQ(received(), "\nTotal Nodes: 0\n> ");
    kite::Scene* scene = kite::Scene::create();
    scene->addChild(kite::Node::create());
    Director::getInstance()->setRunningScene(scene);
    run("scenegraph");
    runQueued();
    // The dump is compared in full: one line for the scene, one per node below it, and a total
    // counting all three.
    EXPECT_EQ(received(),
              "\n <Scene | tag = -1>\n- <Node | Tag = -1\n- <Node | Tag = -1\nTotal Nodes: 3\n> ");
    Director::getInstance()->setRunningScene(nullptr);

    run("texture");
    runQueued();
    const std::string textures = received();
    EXPECT_NE(textures.find("TextureCache dumpDebugInfo: 0 textures"), std::string::npos);
    EXPECT_EQ(textures.substr(textures.size() - 2), "> ");
}

// Touches and the design resolution reach the GL view through the queue.
class ConsoleViewTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        view = kite_test::FrameView::create(kWidth, kHeight);
        Director::getInstance()->setOpenGLView(view);
        auto* listener = kite::EventListenerTouchAllAtOnce::create();
        // note builds one callback per phase, each recording "phase x,y" with the view location
        // cut to whole numbers.
        auto note = [this](const char* phase) {
            return [this, phase](const std::vector<kite::Touch*>& touches, kite::Event*) {
                for (kite::Touch* touch : touches) {
                    const kite::Vec2 at = touch->getLocationInView();
                    seen.push_back(std::string(phase) + " " + std::to_string(int(at.x)) + "," +
                                   std::to_string(int(at.y)));
                }
            };
        };
        listener->onTouchesBegan = note("began");
        listener->onTouchesMoved = note("moved");
        listener->onTouchesEnded = note("ended");
        // A fixed priority registers the listener without attaching it to any node.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener,
                                                                                         1);
    }

    kite_test::FrameView* view = nullptr;
    std::vector<std::string> seen;
};

TEST_F(ConsoleViewTest, ATapBeginsAndEndsOneTouchAtItsPoint) {
    run("touch", "tap 10 20");
    // Nothing is seen until the queued touch events run.
    EXPECT_TRUE(seen.empty());
    runQueued();
    EXPECT_EQ(seen, (std::vector<std::string>{"began 10,20", "ended 10,20"}));
}

// The major axis moves a point at a time; the minor one steps by the distance still left on the
// major axis, so it runs ahead of the straight line until the end puts it right.
TEST_F(ConsoleViewTest, ASwipeMovesAPointAtATimeAndEndsWhereItWasTold) {
    struct Case {
        const char* args;
        std::vector<std::string> seen;
    };
    // In the 10 5 case y has reached 9 when x is 9, and the end event puts it back at 5; in the
    // third case y is the major axis, falling from 6 while x steps from 4 to 1 before ending at 2.
    const Case cases[] = {
        {"swipe 0 0 5 0",
         {"began 0,0", "moved 1,0", "moved 2,0", "moved 3,0", "moved 4,0", "ended 5,0"}},
        {"swipe 0 0 10 5",
         {"began 0,0", "moved 1,0", "moved 2,1", "moved 3,1", "moved 4,2", "moved 5,3", "moved 6,4",
          "moved 7,5", "moved 8,7", "moved 9,9", "ended 10,5"}},
        {"swipe 4 6 2 0",
         {"began 4,6", "moved 3,5", "moved 3,4", "moved 2,3", "moved 2,2", "moved 1,1",
          "ended 2,0"}},
    };
    for (const Case& c : cases) {
        seen.clear();
        run("touch", c.args);
        runQueued();
        EXPECT_EQ(seen, c.seen) << c.args;
    }
}

TEST_F(ConsoleViewTest, ResolutionSetsTheDesignSizeAndPrintsTheWindow) {
    run("resolution", "1024 768 2");
    runQueued();
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, 1024);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, 768);
    EXPECT_EQ(view->getResolutionPolicy(), kite::ResolutionPolicy::SHOW_ALL);
    // Without arguments the command answers at once, giving SHOW_ALL as its number 2 and the
    // design size as window size.
    run("resolution");
    EXPECT_EQ(received(),
              "Window Size:\n\t1024 x 768 (points)\n\t1024 x 768 (pixels)\n\t1024 x 768 (design "
              "resolution)\nResolution Policy: 2\nVisible Rect:\n\torigin: 0 x 0\n\tsize: 1024 x "
              "768\n");
}

TEST_F(ConsoleTest, ForwardedLinesAreBoundedAndTheNewestWin) {
    console->setForwardDebugMessages(true);
    const size_t limit = kite::Console::MAX_FORWARDED_LINES;
    for (size_t i = 0; i < limit + 5; ++i) {
        console->log(("line " + std::to_string(i) + "\n").c_str());
    }
    const std::vector<std::string> lines = console->getForwardedLines();
    ASSERT_EQ(lines.size(), limit);
    EXPECT_EQ(lines.front(), "line 5\n");
    EXPECT_EQ(lines.back(), "line " + std::to_string(limit + 4) + "\n");
}

TEST_F(ConsoleTest, UploadWritesANewFileFromBase64AndRefusesBadNames) {
    // The command reads "name base64" from the client socket; the payload decodes to "hello
    // world!", and success sends nothing back.
    send("note.txt aGVsbG8gd29ybGQh\n");
    run("upload");
    EXPECT_EQ(received(), "");
    EXPECT_EQ(documents.read("note.txt"), "hello world!");

    send("../escape.txt aGk=\n");
    run("upload");
    // 28 is the 27 visible characters plus the zero byte the console sends after them.
    EXPECT_EQ(received(), std::string("upload: invalid file name!\n", 28));
    EXPECT_FALSE(documents.exists("../escape.txt"));
    // The refused line's remainder is the client's to discard.
    char rest[32];
    bool more = false;
    // Drains what is left of the refused line so the next upload starts at its own file name.
    kite::Console::readBytes(ends[0], rest, sizeof(rest), &more);

    // An existing file is never replaced.
    send("note.txt aGk=\n");
    run("upload");
    // This reply also carries its zero byte (19 characters plus 1), and the file keeps its first
    // content.
    EXPECT_EQ(received(), std::string("can't create file!\n", 20));
    EXPECT_EQ(documents.read("note.txt"), "hello world!");
}

TEST_F(ConsoleTest, ExitClosesTheClientAndForgetsIt) {
    // The client must be registered for exit to remove it.
    console->addClient(ends[0]);
    run("exit");
    EXPECT_TRUE(console->getClients().empty());
    char c = 0;
    // A return of 0 shows the console closed its end, which is then marked -1 so TearDown does not
    // close it again.
    EXPECT_EQ(recv(ends[1], &c, 1, 0), 0);
    ends[0] = -1;
}

TEST_F(ConsoleTest, ReadBytesStopsAtANewlineTheLimitOrTheEnd) {
    char buffer[8] = {};
    bool more = true;
    send("ab\ncdefgh");
    // The newline is stored but not counted, and more turns false because the line is complete;
    // with a limit of 4 the next call fills "cdef" and sets more since the line goes on.
    EXPECT_EQ(kite::Console::readBytes(ends[0], buffer, sizeof(buffer), &more), 2);
    EXPECT_FALSE(more);
    EXPECT_EQ(std::string(buffer, 3), "ab\n");
    EXPECT_EQ(kite::Console::readBytes(ends[0], buffer, 4, &more), 4);
    EXPECT_TRUE(more);
    close(ends[1]);
    ends[1] = -1;
    // The peer goes before a newline comes.
    EXPECT_EQ(kite::Console::readBytes(ends[0], buffer, 4, &more), 0);
    EXPECT_FALSE(more);
}

}  // namespace
