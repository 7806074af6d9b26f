/*
 * Tests the base action types: the plain Action, which does nothing and is done at once, interval
 * actions and how their progress is derived from elapsed time, instant actions, and ExtraAction.
 * Recorder and Instant only record each progress value they are updated with, so the tests can
 * compare whole sequences. Each test uses one retained node, and TearDown releases it and destroys
 * the pool so autoreleased objects are freed between tests.
 */
#include "kite/2d/Action.h"
#include "kite/2d/ActionInstant.h"
#include "kite/2d/ActionInterval.h"
#include "kite/2d/ExtraAction.h"
#include "kite/2d/Node.h"
#include "kite/base/PoolManager.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

// Records every progress it is updated with.
class Recorder : public kite::ActionInterval {
public:
    explicit Recorder(float duration) { initWithDuration(duration); }
    void update(float progress) override { progress_.push_back(progress); }
    std::vector<float> progress_;
};

class Instant : public kite::ActionInstant {
public:
    void update(float progress) override { progress_.push_back(progress); }
    std::vector<float> progress_;
};

class Plain : public kite::Action {};

class ActionTest : public ::testing::Test {
protected:
    void TearDown() override {
        node->release();
        kite::PoolManager::destroyInstance();
    }

    kite::Node* node = [] {
        auto* created = kite::Node::create();
        created->retain();
        return created;
    }();
};

TEST_F(ActionTest, TheBaseActionDoesNothingAndIsDone) {
    auto* action = new Plain();
    EXPECT_EQ(action->getTag(), kite::Action::INVALID_TAG);
    // The description ends without a closing mark and shows the tag, -1 when none is set.
    EXPECT_EQ(action->description(), "<Action | Tag = -1");
    action->setTag(7);
    EXPECT_EQ(action->description(), "<Action | Tag = 7");
    EXPECT_EQ(action->clone(), nullptr);
    EXPECT_EQ(action->reverse(), nullptr);
    EXPECT_TRUE(action->isDone());

    action->startWithTarget(node);
    EXPECT_EQ(action->getTarget(), node);
    EXPECT_EQ(action->getStartTarget(), node);
    // Stopping clears the target but keeps the start target.
    action->stop();
    EXPECT_EQ(action->getTarget(), nullptr);
    EXPECT_EQ(action->getStartTarget(), node);
    action->release();
}

TEST_F(ActionTest, AnIntervalUpdatesFromZeroToExactlyOne) {
    auto* action = new Recorder(1.0f);
    action->startWithTarget(node);
    action->step(0.3f);  // the first tick drops its delta
    action->step(0.25f);
    EXPECT_FALSE(action->isDone());
    action->step(0.5f);
    EXPECT_FALSE(action->isDone());
    action->step(0.5f);
    EXPECT_TRUE(action->isDone());
    // Elapsed runs 0, 0.25, 0.75, 1.25, and progress is capped at 1 on the last step while elapsed
    // keeps its 1.25.
    EXPECT_EQ(action->progress_, (std::vector<float>{0.0f, 0.25f, 0.75f, 1.0f}));
    EXPECT_FLOAT_EQ(action->getElapsed(), 1.25f);
    action->release();
}

TEST_F(ActionTest, StartingAgainRestartsTheClock) {
    auto* action = new Recorder(1.0f);
    action->startWithTarget(node);
    action->step(0.0f);
    action->step(0.5f);
    // Starting again resets elapsed and the first-tick flag, so the next 0.5 delta is dropped and
    // reports 0.
    action->startWithTarget(node);
    action->step(0.5f);
    action->step(0.25f);
    EXPECT_EQ(action->progress_, (std::vector<float>{0.0f, 0.5f, 0.0f, 0.25f}));
    action->release();
}

TEST_F(ActionTest, AZeroDurationBecomesEpsilonAndFinishesAtTheSecondStep) {
    auto* action = new Recorder(0.0f);
    // A zero duration is replaced by FLT_EPSILON, so progress never divides by zero.
    EXPECT_EQ(action->getDuration(), FLT_EPSILON);
    action->startWithTarget(node);
    action->step(0.016f);
    EXPECT_FALSE(action->isDone());
    action->step(0.016f);
    EXPECT_TRUE(action->isDone());
    // The first step is dropped and reports 0, and the second already passes epsilon and reports
    // 1.
    EXPECT_EQ(action->progress_, (std::vector<float>{0.0f, 1.0f}));
    action->release();
}

TEST_F(ActionTest, AnIntervalClampsAnyNegativeProgressToZero) {
    auto* action = new Recorder(1.0f);
    action->startWithTarget(node);
    action->step(0.0f);
    action->step(-0.5f);
    // A negative delta makes elapsed negative, and the progress is clamped back to 0.
    EXPECT_EQ(action->progress_, (std::vector<float>{0.0f, 0.0f}));
    action->release();
}

TEST_F(ActionTest, AnInstantUpdatesWithOneWhateverTheDelta) {
    auto* action = new Instant();
    action->startWithTarget(node);
    action->step(0.0f);
    EXPECT_TRUE(action->isDone());
    // An instant action gets a single update of 1 on its first step, even with a zero delta, and
    // reports a duration of 0.
    EXPECT_EQ(action->progress_, std::vector<float>{1.0f});
    EXPECT_EQ(action->getDuration(), 0.0f);
    action->release();
}

TEST_F(ActionTest, AnExtraActionDoesNothingAndCopiesIntoNewObjects) {
    kite::ExtraAction* action = kite::ExtraAction::create();
    // create autoreleases, so the pool holds the only reference.
    EXPECT_EQ(action->getReferenceCount(), 1u);  // held by the pool alone
    EXPECT_TRUE(action->isDone());
    EXPECT_EQ(action->getDuration(), 0.0f);
    kite::ExtraAction* reversed = action->reverse();
    kite::ExtraAction* cloned = action->clone();
    ASSERT_NE(reversed, nullptr);
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(reversed, action);
    EXPECT_NE(cloned, action);
    action->startWithTarget(node);
    action->step(1.0f);
    // Calling update directly changes nothing, and the action stays done.
    action->update(1.0f);
    EXPECT_TRUE(action->isDone());
}

}  // namespace
