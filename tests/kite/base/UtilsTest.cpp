/*
 * Tests kite::utils::atof, which parses text the way atof does but keeps at most seven digits
 * after the point, reads at most 255 characters, and gives zero for null.
 */
#include "kite/base/Utils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UtilsTest, AtofKeepsSevenFractionDigits) {
    // Each expected value is the text cut after its seventh fraction digit, so 3.14159265 reads as
    // 3.1415926. Leading spaces are skipped, the parse stops at trailing letters, and text without
    // a number gives 0.
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"3.14159265", 3.1415926},
        {"12", 12.0},
        {"-0.5", -0.5},
        {"  42.25abc", 42.25},
        {"abc", 0.0},
        {"1.2345e-10", 1.2345e-10},
        {"1.123456789e3", 1.1234567e3},  // the cut leaves the exponent whole
        {"7.", 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(kite::utils::atof(c.text), c.expected);
    }
}

TEST(UtilsTest, AtofOfNullIsZero) {
    EXPECT_EQ(kite::utils::atof(nullptr), 0.0);
}

TEST(UtilsTest, AtofReadsOnlyThe255FirstCharacters) {
    std::string text(254, '0');
    text += "12";  // the "1" is character 255, the "2" is past the limit
    // Leading zeros count toward the limit, so the 255th character "1" is the last one read and
    // the result is 1.
    EXPECT_EQ(kite::utils::atof(text.c_str()), 1.0);
}

}  // namespace
