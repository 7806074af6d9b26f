#include "kite/base/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string g_forwarded;

void remember(const char* line) {
    g_forwarded = line;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { kite::detail::setLogForwarder(remember); }
    void TearDown() override { kite::detail::setLogForwarder(nullptr); }
};

TEST_F(LogTest, WritesTheFormattedLineWithANewline) {
    testing::internal::CaptureStdout();
    kite::log("%d-%s", 7, "x");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "7-x\n");
    EXPECT_EQ(g_forwarded, "7-x\n");
}

TEST_F(LogTest, CutsALongLineAt16380Characters) {
    std::string text(20000, 'a');
    testing::internal::CaptureStdout();
    kite::log("%s", text.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, std::string(16380, 'a') + "\n");
    EXPECT_EQ(g_forwarded, out);
}

}  // namespace
