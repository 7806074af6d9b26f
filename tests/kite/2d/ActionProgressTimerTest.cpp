/*
 * Tests the progress-timer action by starting it on a fresh timer, stepping it through given
 * deltas and reading the timer's percentage after each step. The cases cover forward and reversed
 * runs, cloning, landing exactly on the end value, and a target that is not a timer.
 */
#include "kite/2d/ActionProgressTimer.h"

#include <gtest/gtest.h>

#include <vector>

#include "kite/2d/Node.h"
#include "kite/2d/ProgressTimer.h"
#include "tests/support/SceneTestSurface.h"

namespace {

using kite::ProgressFromTo;
using kite::ProgressTimer;

// The timers need the director's programs, hence a GL surface.
class ProgressFromToTest : public kite_test::SceneTestSurface {
protected:
    // The percentages the action sets at each step of the deltas.
    static std::vector<float> run(ProgressFromTo* action, const std::vector<float>& deltas) {
        ProgressTimer* timer = ProgressTimer::create(nullptr);
        // Starting resets the clock, and the first step's delta is dropped, which is why each case
        // begins with 0.
        action->startWithTarget(timer);
        std::vector<float> seen;
        for (float dt : deltas) {
            action->step(dt);
            seen.push_back(timer->getPercentage());
        }
        return seen;
    }
};

TEST_F(ProgressFromToTest, StepsATimersPercentageAndItsReverseGoesBack) {
    ProgressFromTo* action = ProgressFromTo::create(1, 0, 100);
    // Elapsed time runs 0, 0.25, 0.75, 1.0 of the one-second duration, so the timer reads 0, 25,
    // 75, 100.
    EXPECT_EQ(run(action, {0, 0.25f, 0.5f, 0.25f}), (std::vector<float>{0, 25, 75, 100}));
    EXPECT_TRUE(action->isDone());

    ProgressFromTo* back = action->reverse();
    EXPECT_EQ(back->getDuration(), 1);
    // The reverse keeps the duration but swaps the ends, giving 100, 75, 0 for elapsed 0, 0.25, 1.
    EXPECT_EQ(run(back, {0, 0.25f, 0.75f}), (std::vector<float>{100, 75, 0}));
}

TEST_F(ProgressFromToTest, ACloneIsANewActionWithTheSameParameters) {
    ProgressFromTo* action = ProgressFromTo::create(2, 10, 30);
    ProgressFromTo* copy = action->clone();
    ASSERT_NE(copy, action);
    EXPECT_EQ(copy->getDuration(), 2);
    EXPECT_EQ(copy->getFromPercentage(), 10);
    EXPECT_EQ(copy->getToPercentage(), 30);
    // With a two-second duration, elapsed 0, 1, 2 gives halfway steps from 10 to 30: 10, 20, 30.
    EXPECT_EQ(run(copy, {0, 1, 1}), (std::vector<float>{10, 20, 30}));
}

TEST_F(ProgressFromToTest, TheEndIsReachedExactly) {
    // 90.1 + (0.3 − 90.1) × 1 is 0.300003 in float.
    EXPECT_EQ(run(ProgressFromTo::create(1, 90.1f, 0.3f), {0, 1}).back(), 0.3f);
}

TEST_F(ProgressFromToTest, AnyOtherNodeIsLeftAlone) {
    kite::Node* node = kite::Node::create();
    ProgressFromTo* action = ProgressFromTo::create(1, 0, 100);
    action->startWithTarget(node);
    action->step(0);
    action->step(1);
    EXPECT_TRUE(action->isDone());
    // A plain node still lets the action finish, but nothing on it changes, so its opacity stays
    // at 255.
    EXPECT_EQ(node->getOpacity(), 255);
}

}  // namespace
