/*
 * Checks, from a table of cases, that ktNextPOT keeps zero and exact powers of two and rounds
 * every other input up, up to 2^30.
 */
#include "kite/math/MathBase.h"

#include <gtest/gtest.h>

namespace {

TEST(MathBaseTest, NextPOTRoundsUpToAPowerOfTwo) {
    const struct {
        int in, out;
    } cases[] = {
        {0, 0},
        {1, 1},
        {2, 2},
        {3, 4},
        {5, 8},
        {8, 8},
        {1025, 2048},
        {(1 << 29) + 1, 1 << 30},
        {1 << 30, 1 << 30},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kite::ktNextPOT(c.in), c.out) << c.in;
    }
}

}  // namespace
