/*
 * Exercises the engine log. Each line gets a newline, is printed to standard output and is handed
 * to the forwarder that SetUp installs, and overlong lines are cut. Engine and host lines share
 * one replaceable sink, and a LogCapture records lines while still passing them on to the sink or
 * console installed before it. Nested captures each record what was logged while they were open.
 */
#include "kite/base/Log.h"

#include <gtest/gtest.h>

#include <string>

#include "host/LogSink.h"
#include "kite/base/Console.h"
#include "kite/base/Director.h"
#include "kite/base/PoolManager.h"
#include "tests/support/LogCapture.h"

namespace {

// Holds the last line the forwarder received, since each call replaces it.
std::string g_forwarded;
// Holds everything the sink received, appended in order.
std::string g_sunk;

void remember(const char* line) {
    g_forwarded = line;
}

void sink(const char* line) {
    g_sunk += line;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { kite::detail::setLogForwarder(remember); }
    // Clears the forwarder so later tests do not write into these globals.
    void TearDown() override { kite::detail::setLogForwarder(nullptr); }
};

TEST_F(LogTest, WritesTheFormattedLineWithANewline) {
    testing::internal::CaptureStdout();
    kite::log("%d-%s", 7, "x");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "7-x\n");
    EXPECT_EQ(g_forwarded, "7-x\n");
}

// A 20000-character line comes out as exactly 16380 characters plus the newline, and the forwarder
// sees the same cut text.
TEST_F(LogTest, CutsALongLineAt16380Characters) {
    std::string text(20000, 'a');
    testing::internal::CaptureStdout();
    kite::log("%s", text.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, std::string(16380, 'a') + "\n");
    EXPECT_EQ(g_forwarded, out);
}

// The engine's lines and the host layer's own go through the one sink.
TEST_F(LogTest, EngineAndHostLinesShareTheSinkAndACapturePutsItBack) {
    g_sunk.clear();
    // setLogSink returns the sink it replaces, which is kept and put back at the end.
    const host::LogSink before = host::setLogSink(&sink);
    kite::log("engine %d", 1);
    host::log("host %d", 2);
    EXPECT_EQ(g_sunk, "engine 1\nhost 2\n");

    g_sunk.clear();
    {
        kite_test::LogCapture outer;
        kite::log("outer");
        {
            kite_test::LogCapture inner;
            host::log("inner");
            EXPECT_EQ(inner.text(), "inner\n");
        }
        // The outer capture also holds the line logged while the inner one was open, because the
        // inner capture passed it on.
        EXPECT_EQ(outer.text(), "outer\ninner\n");
    }
    EXPECT_EQ(g_sunk, "outer\ninner\n") << "a capture still passes lines on";
    kite::log("after");
    EXPECT_EQ(g_sunk, "outer\ninner\nafter\n");
    // Getting our sink back when restoring the old one shows that both captures reinstated it on
    // exit.
    EXPECT_EQ(host::setLogSink(before), &sink);
}

// A capture leaves the director's console hooked.
TEST(LogConsoleTest, TheConsoleStillGetsLinesAfterACapture) {
    // This call creates the director, and the end of the test purges it and destroys the pool
    // manager so neither outlives the test.
    kite::Console* console = kite::Director::getInstance()->getConsole();
    console->setForwardDebugMessages(true);
    {
        kite_test::LogCapture log;
        kite::log("during");
    }
    kite::log("after");
    // Both the line logged inside the capture and the one after it reach the console, each with
    // its newline.
    EXPECT_EQ(console->getForwardedLines(), (std::vector<std::string>{"during\n", "after\n"}));
    kite::Director::getInstance()->purgeDirector();
    kite::PoolManager::destroyInstance();
}

}  // namespace
