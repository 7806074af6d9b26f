/*
 * Tests host::Clock in two modes: the system clock, read as seconds plus microseconds, and a test
 * clock that is set and advanced by hand. Each test that changes the mode ends with
 * useSystemClock, so later tests read real time.
 */
#include "host/Clock.h"

#include <gtest/gtest.h>

namespace {

using host::Clock;
using host::TimeValue;

TEST(Clock, SystemClockIsMonotonic) {
    TimeValue a;
    TimeValue b;
    ASSERT_TRUE(Clock::now(a));
    ASSERT_TRUE(Clock::now(b));
    EXPECT_GE(b.seconds * 1000000 + b.microseconds, a.seconds * 1000000 + a.microseconds);
    EXPECT_GE(a.microseconds, 0);
    EXPECT_LT(a.microseconds, 1000000);
    EXPECT_GT(Clock::nowSeconds(), 0);
}

TEST(Clock, ATestSetsAndAdvancesItExactly) {
    Clock::setForTest({5, 999990});
    // 5 s 999990 µs plus 20 µs gives 6 s 10 µs, which nowSeconds reports as 6.00001.
    Clock::advanceForTest(0.00002);  // carries into the seconds
    TimeValue t;
    ASSERT_TRUE(Clock::now(t));
    EXPECT_EQ(t.seconds, 6);
    EXPECT_EQ(t.microseconds, 10);
    EXPECT_DOUBLE_EQ(Clock::nowSeconds(), 6.00001);
    Clock::advanceForTest(0.25);
    ASSERT_TRUE(Clock::now(t));
    EXPECT_EQ(t.seconds, 6);
    EXPECT_EQ(t.microseconds, 250010);
    Clock::useSystemClock();
}

TEST(Clock, AnUnreadableClockFailsAndLeavesTheRecord) {
    Clock::setUnreadableForTest();
    TimeValue t{7, 8};
    EXPECT_FALSE(Clock::now(t));
    EXPECT_EQ(t.seconds, 7);
    EXPECT_EQ(t.microseconds, 8);
    // An unreadable clock makes nowSeconds return 0 as well as making now fail.
    EXPECT_EQ(Clock::nowSeconds(), 0);
    Clock::useSystemClock();
    EXPECT_TRUE(Clock::now(t));
}

}  // namespace
