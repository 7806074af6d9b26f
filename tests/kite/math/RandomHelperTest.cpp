/*
 * Checks that random<int> draws every value of the closed range, both ends included, and nothing
 * outside it, and that RandomHelper hands out one shared mt19937.
 */
#include "kite/math/RandomHelper.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(RandomHelperTest, RandomIntCoversTheClosedRangeAndNothingElse) {
    std::set<int> seen;
    // Across 2000 draws over six values, missing one of them is extremely unlikely.
    for (int i = 0; i < 2000; ++i) {
        int n = kite::random<int>(11, 16);
        ASSERT_GE(n, 11);
        ASSERT_LE(n, 16);
        seen.insert(n);
    }
    EXPECT_EQ(seen, (std::set<int>{11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(kite::random<int>(-3, -3), -3);
}

TEST(RandomHelperTest, EngineIsShared) {
    std::mt19937& engine = kite::RandomHelper::getEngine();
    EXPECT_EQ(&engine, &kite::RandomHelper::getEngine());

    // Draws from the shared engine are the ones random_int consumes.
    std::mt19937 copy = engine;
    std::uniform_int_distribution<int> distribution(0, 1000000);
    // A copy of the engine taken just before the call predicts random_int's draw exactly.
    EXPECT_EQ(kite::RandomHelper::random_int<int>(0, 1000000), distribution(copy));
}

}  // namespace
