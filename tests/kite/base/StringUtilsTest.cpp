/*
 * Checks that StringUtils::format fills in printf-style patterns and cuts long results to a fixed
 * maximum length.
 */
#include "kite/base/StringUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringUtilsTest, FormatsLikePrintf) {
    EXPECT_EQ(kite::StringUtils::format("%d-%s", 7, "x"), "7-x");
    EXPECT_EQ(kite::StringUtils::format("<Action | Tag = %d", -1), "<Action | Tag = -1");
    EXPECT_EQ(kite::StringUtils::format("%s", ""), "");
}

// An input of 102450 characters comes back as 102399, and one of exactly 102399 comes back
// unchanged, so 102399 is the longest result.
TEST(StringUtilsTest, CutsTheResultAt102399Characters) {
    std::string text(102400 + 50, 'z');
    EXPECT_EQ(kite::StringUtils::format("%s", text.c_str()), std::string(102399, 'z'));
    std::string fits(102399, 'y');
    EXPECT_EQ(kite::StringUtils::format("%s", fits.c_str()), fits);
}

}  // namespace
