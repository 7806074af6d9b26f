// The saved progress as the scenes read it: prop counts whatever the file holds.

#include "game/ProgressRows.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressRows, CountsAreBroughtIntoRangeWhateverTheTextHolds) {
    const struct {
        const char* text;
        int count;
    } cases[] = {{"10", 10},
                 {"0", 0},
                 {"999999999", 999999999},
                 {"1000000000", 999999999},
                 {"99999999999", 999999999},
                 {"-1", 0},
                 {"-2147483648", 0},
                 {"-99999999999", 0},
                 {"", 0},
                 {"many", 0}};
    // Counts are clamped to 0 through 999999999; "1000000000" gives 999999999, while "-1", empty
    // text and "many" give 0.
    for (const auto& c : cases) {
        EXPECT_EQ(progress::countField({{"fileProp", kite::Value(c.text)}}, "fileProp"), c.count)
            << c.text;
    }
    // A row without the field counts as 0.
    EXPECT_EQ(progress::countField({}, "fileProp"), 0);
}

}  // namespace
