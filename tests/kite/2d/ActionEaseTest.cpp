/*
 * Checks the ease wrappers. An ease reports its inner action's duration and holds that inner
 * action. It passes the time through its curve before calling the inner update, and it starts,
 * steps and stops the inner action on its own target. The sine curves hit 0 and 1 exactly at the
 * ends; the base ease passes the time through unchanged and has neither a clone nor a reverse. A
 * RecordingAction keeps every progress value it is updated with and counts its starts and stops.
 * The fixture's node is retained for the whole test and released in TearDown before the engine is
 * reset.
 */
#include "kite/2d/ActionEase.h"
#include "kite/2d/Node.h"
#include "kite/2d/TweenFunction.h"
#include "kite/base/Director.h"

#include "tests/kite/2d/RecordingAction.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kite::ActionEase;
using kite::ActionInterval;
using kite::Node;

using Recorder = kite_test::RecordingAction;

// The base ease, which passes the time through.
class PlainEase : public ActionEase {
public:
    // initWithAction takes the inner action and nothing else is overridden, so update passes t
    // through as it is.
    explicit PlainEase(ActionInterval* inner) { initWithAction(inner); }
};

class ActionEaseTest : public ::testing::Test {
protected:
    void TearDown() override {
        node->release();
        kite_test::resetEngine();
    }

    // The created node is retained so the fixture holds its own reference to it until TearDown.
    Node* node = [] {
        Node* created = Node::create();
        created->retain();
        return created;
    }();
};

TEST_F(ActionEaseTest, SineCurvesStartAtZeroAndReachExactlyOne) {
    struct Point {
        const char* name;
        std::function<ActionEase*(ActionInterval*)> make;
        float t;
        float eased;
    };
    auto in = [](ActionInterval* a) -> ActionEase* { return kite::EaseSineIn::create(a); };
    auto out = [](ActionInterval* a) -> ActionEase* { return kite::EaseSineOut::create(a); };
    auto plain = [](ActionInterval* a) -> ActionEase* {
        // Autoreleased, like the objects the create functions return, so every row of the table is
        // handled the same way.
        auto* ease = new PlainEase(a);
        ease->autorelease();
        return ease;
    };
    // At t = 0.5 the sine-in value is 1 − cos(0.5 × π/2) = 0.29289323 and the sine-out value is
    // sin(0.5 × π/2) = 0.70710677.
    for (const Point& p : {Point{"in", in, 0.0f, 0.0f}, Point{"in", in, 0.5f, 0.29289323f},
                           Point{"in", in, 1.0f, 1.0f}, Point{"out", out, 0.0f, 0.0f},
                           Point{"out", out, 0.5f, 0.70710677f}, Point{"out", out, 1.0f, 1.0f},
                           Point{"plain", plain, 0.3f, 0.3f}, Point{"plain", plain, 1.0f, 1.0f}}) {
        SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(p.t));
        Recorder* inner = Recorder::create(2.0f);
        ActionEase* ease = p.make(inner);
        EXPECT_EQ(ease->getDuration(), 2.0f);
        EXPECT_EQ(ease->getInnerAction(), inner);
        ease->update(p.t);
        ASSERT_EQ(inner->progress_.size(), 1u);
        EXPECT_FLOAT_EQ(inner->progress_[0], p.eased);
        // At the ends the match must be exact, not just within EXPECT_FLOAT_EQ's tolerance.
        if (p.t == 0.0f || p.t == 1.0f) {
            EXPECT_EQ(inner->progress_[0], p.eased);
        }
    }
    EXPECT_EQ(kite::tweenfunc::sineEaseIn(1.0f), 1.0f);
    EXPECT_EQ(kite::tweenfunc::sineEaseOut(1.0f), 1.0f);
}

TEST_F(ActionEaseTest, AnEaseStartsStepsAndStopsItsInnerActionOnItsTarget) {
    Recorder* inner = Recorder::create(1.0f);
    kite::EaseSineOut* ease = kite::EaseSineOut::create(inner);
    ease->startWithTarget(node);
    EXPECT_EQ(inner->getTarget(), node);
    // With a duration of 1, step(0) gives progress 0 and step(1) gives progress 1, which completes
    // the ease.
    ease->step(0.0f);
    ease->step(1.0f);
    EXPECT_TRUE(ease->isDone());
    ease->stop();
    EXPECT_EQ(inner->progress_, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(inner->starts, 1);
    EXPECT_EQ(inner->stops, 1);
    EXPECT_EQ(ease->getTarget(), nullptr);
}

TEST_F(ActionEaseTest, ClonesKeepTheCurveAndReversesSwapIt) {
    Recorder* inner = Recorder::create(1.0f);
    kite::EaseSineIn* in = kite::EaseSineIn::create(inner);
    // A clone keeps the sine-in curve (0.293 at half time), a reverse switches to the sine-out
    // curve (0.707), and reversing twice brings sine-in back. The cast relies on each copy's inner
    // action again being a RecordingAction.
    ActionEase* copies[] = {in->clone(), in->reverse(), in->reverse()->reverse()};
    const float expected[] = {0.29289323f, 0.70710677f, 0.29289323f};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(copies[i], nullptr);
        auto* copied = static_cast<Recorder*>(copies[i]->getInnerAction());
        EXPECT_NE(copied, inner);
        copies[i]->update(0.5f);
        EXPECT_FLOAT_EQ(copied->progress_.at(0), expected[i]) << i;
    }
    // Each copy drives its own copy of the inner action, so the original recorder receives no
    // updates.
    EXPECT_TRUE(inner->progress_.empty());
}

TEST_F(ActionEaseTest, APlainEaseHasNoCloneNorReverse) {
    // Created with new and never autoreleased, so the test releases it itself.
    auto* ease = new PlainEase(Recorder::create(1.0f));
    EXPECT_EQ(ease->clone(), nullptr);
    EXPECT_EQ(ease->reverse(), nullptr);
    ease->release();
}

}  // namespace
