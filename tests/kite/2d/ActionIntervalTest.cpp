/*
 * Checks the interval actions: moves, rotations, fades, the delay, sequences, the sine eases,
 * RepeatForever and Blink. Each Case prepares the node, starts its action, and steps it with a
 * fixed dt until it is done. The readings must match within 1e-4, except the last one, which must
 * be exact; a clone of each action must trace the same curve. Further tests cover which actions
 * have no reverse, creators given null, how a sequence splits time between its children, how it
 * starts and stops them, and how RepeatForever carries extra time into the next round.
 * RunningActionTest drives actions through a running director, advancing the host clock 1/60 s per
 * frame. It treats an action as finished when the node's reference count falls back to its idle
 * value.
 */
#include "host/Clock.h"
#include "kite/2d/ActionEase.h"
#include "kite/2d/ActionInstant.h"
#include "kite/2d/ActionInterval.h"
#include "kite/2d/Node.h"
#include "kite/2d/Scene.h"
#include "kite/base/AutoreleasePool.h"
#include "kite/base/Director.h"
#include "kite/base/PoolManager.h"
#include "tests/kite/2d/SceneTestSupport.h"
#include "tests/support/LogCapture.h"

#include "tests/kite/2d/RecordingAction.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using kite::FiniteTimeAction;
using kite::Node;
using kite::Vec2;
using kite::Vec3;

using Reading = std::function<float(const Node*)>;

// Each reader returns one value from the node, so a Case compares a single channel of the action's
// effect.
float positionX(const Node* node) {
    return node->getPosition().x;
}
float positionY(const Node* node) {
    return node->getPosition().y;
}
float positionZ(const Node* node) {
    return node->getPositionZ();
}
float rotation(const Node* node) {
    return node->getRotation();
}
float skewX(const Node* node) {
    return node->getRotationSkewX();
}
float skewY(const Node* node) {
    return node->getRotationSkewY();
}
float rotationZ(const Node* node) {
    return node->getRotation3D().z;
}
float opacity(const Node* node) {
    return node->getOpacity();
}
// Visibility is read as 1 or 0 so that it fits the float readings.
float visible(const Node* node) {
    return node->isVisible() ? 1.0f : 0.0f;
}

using Recorder = kite_test::RecordingAction;

// One action stepped by a fixed clock, with the reading after each step until it is done. The
// first step drops its delta, so step k stands at time (k - 1) × dt. The last reading, taken
// at the step that completes the action, must be exact.
struct Case {
    std::string name;
    std::function<FiniteTimeAction*()> make;
    std::function<void(Node*)> prepare;
    Reading read;
    float dt;
    std::vector<float> expected;
};

const Vec3 kOrigin(10.0f, 20.0f, 0.0f);

// Each preparer sets the starting state. expectCurve calls it before every run, so the clone
// starts from the same state as the original did.
std::function<void(Node*)> at(Vec3 position) {
    return [position](Node* node) { node->setPosition3D(position); };
}
std::function<void(Node*)> withOpacity(uint8_t value) {
    return [value](Node* node) { node->setOpacity(value); };
}
std::function<void(Node*)> turnedTo(float angle) {
    return [angle](Node* node) { node->setRotation(angle); };
}
std::function<void(Node*)> skewedTo(float x, float y) {
    return [x, y](Node* node) {
        node->setRotationSkewX(x);
        node->setRotationSkewY(y);
    };
}

// Moves only along x by dx; the sequence cases build their steps from it.
kite::MoveBy* moveBy(float duration, float dx) {
    return kite::MoveBy::create(duration, Vec3(dx, 0.0f, 0.0f));
}

// Worked readings: MoveBy adds 4t to x = 10, giving 10, 11, 12, 13, 14 at t = 0 to 1. The reversed
// MoveBy moves y by +8. MoveTo covers 20 in 2 s, 5 per half second. RotateTo from 350 to 10 goes
// +20 and ends at 370, not 10. FadeIn goes from 100 by 155t with truncation: 138.75 becomes 138.
// The reversed FadeOut that never ran fades from 50 to 255, with 50 + 102.5 becoming 152. The
// reversed two-move sequence runs −30 over 3 s, then −4. SequenceOfFour holds at 11 during the
// delay from 1 to 2 s. EaseSineOutReversed is sine-in over −10: 10 − 2.929 = 7.071.
std::vector<Case> cases() {
    return {
        {"MoveBy",
         [] { return kite::MoveBy::create(1.0f, Vec3(4.0f, -8.0f, 2.0f)); },
         at(kOrigin),
         positionX,
         0.25f,
         {10.0f, 11.0f, 12.0f, 13.0f, 14.0f}},
        {"MoveByInDepth",
         [] { return kite::MoveBy::create(1.0f, Vec3(4.0f, -8.0f, 2.0f)); },
         at(kOrigin),
         positionZ,
         0.5f,
         {0.0f, 1.0f, 2.0f}},
        {"MoveByReversed",
         [] { return kite::MoveBy::create(1.0f, Vec3(4.0f, -8.0f, 0.0f))->reverse(); },
         at(kOrigin),
         positionY,
         0.5f,
         {20.0f, 24.0f, 28.0f}},
        {"MoveTo",
         [] { return kite::MoveTo::create(2.0f, Vec2(30.0f, 0.0f)); },
         at(kOrigin),
         positionX,
         0.5f,
         {10.0f, 15.0f, 20.0f, 25.0f, 30.0f}},
        // The naive start + (end - start) × 1 gives 3.14000034 here.
        {"MoveToAnAwkwardEnd",
         [] { return kite::MoveTo::create(1.0f, Vec2(3.14f, 0.0f)); },
         at(Vec3(0.84f, 0.0f, 0.0f)),
         positionX,
         0.5f,
         {0.84f, 1.99f, 3.14f}},
        {"MoveTo3D",
         [] { return kite::MoveTo::create(1.0f, Vec3(0.0f, 0.0f, -6.0f)); },
         at(kOrigin),
         positionZ,
         0.5f,
         {0.0f, -3.0f, -6.0f}},
        {"DelayTime",
         [] { return kite::DelayTime::create(0.5f); },
         at(kOrigin),
         positionX,
         0.25f,
         {10.0f, 10.0f, 10.0f}},
        {"DelayTimeReversed",
         [] { return kite::DelayTime::create(0.5f)->reverse(); },
         at(kOrigin),
         positionX,
         0.25f,
         {10.0f, 10.0f, 10.0f}},
        {"RotateTo",
         [] { return kite::RotateTo::create(1.0f, 90.0f); },
         turnedTo(10.0f),
         rotation,
         0.25f,
         {10.0f, 30.0f, 50.0f, 70.0f, 90.0f}},
        {"RotateToTheShortWayUp",
         [] { return kite::RotateTo::create(1.0f, 10.0f); },
         turnedTo(350.0f),
         rotation,
         0.5f,
         {350.0f, 360.0f, 370.0f}},
        {"RotateToTheShortWayDown",
         [] { return kite::RotateTo::create(1.0f, 350.0f); },
         turnedTo(10.0f),
         rotation,
         0.5f,
         {10.0f, 0.0f, -10.0f}},
        // The start is reduced below a whole turn first: 370° starts at 10°.
        {"RotateToFromAboveAWholeTurn",
         [] { return kite::RotateTo::create(1.0f, 30.0f); },
         turnedTo(370.0f),
         rotation,
         0.5f,
         {10.0f, 20.0f, 30.0f}},
        // A difference of 360° becomes 0.
        {"RotateToAlreadyThere",
         [] { return kite::RotateTo::create(1.0f, 170.0f); },
         turnedTo(-190.0f),
         rotation,
         0.5f,
         {-190.0f, -190.0f, -190.0f}},
        // Only one correction: 720° is a whole turn.
        {"RotateToTwoTurns",
         [] { return kite::RotateTo::create(1.0f, 720.0f); },
         turnedTo(0.0f),
         rotation,
         0.5f,
         {0.0f, 180.0f, 360.0f}},
        {"RotateToSkewX",
         [] { return kite::RotateTo::create(1.0f, 60.0f); },
         skewedTo(20.0f, 40.0f),
         skewX,
         0.5f,
         {20.0f, 40.0f, 60.0f}},
        {"RotateToSkewY",
         [] { return kite::RotateTo::create(1.0f, 60.0f); },
         skewedTo(20.0f, 40.0f),
         skewY,
         0.5f,
         {40.0f, 50.0f, 60.0f}},
        {"RotateTo3D",
         [] { return kite::RotateTo::create(1.0f, Vec3(0.0f, 0.0f, 0.1f)); },
         [](Node* node) { node->setRotation3D(Vec3(0.0f, 0.0f, 0.7f)); },
         rotationZ,
         0.5f,
         {0.7f, 0.4f, 0.1f}},
        {"FadeIn",
         [] { return kite::FadeIn::create(1.0f); },
         withOpacity(100),
         opacity,
         0.25f,
         {100.0f, 138.0f, 177.0f, 216.0f, 255.0f}},
        // 255 × (1 - t) truncated: 191.25, 127.5 and 63.75 give 191, 127 and 63.
        {"FadeOut",
         [] { return kite::FadeOut::create(1.0f); },
         withOpacity(255),
         opacity,
         0.25f,
         {255.0f, 191.0f, 127.0f, 63.0f, 0.0f}},
        {"FadeOutReversedWithoutARun",
         [] { return kite::FadeOut::create(1.0f)->reverse(); },
         withOpacity(50),
         opacity,
         0.5f,
         {50.0f, 152.0f, 255.0f}},
        // Split 0.25: the first move ends at t = 0.25, the second covers the rest.
        {"SequenceOfTwoMoves",
         [] { return kite::Sequence::create(moveBy(1.0f, 4.0f), moveBy(3.0f, 30.0f), nullptr); },
         at(kOrigin),
         positionX,
         0.5f,
         {10.0f, 12.0f, 14.0f, 19.0f, 24.0f, 29.0f, 34.0f, 39.0f, 44.0f}},
        {"SequenceReversed",
         [] { return kite::Sequence::create(moveBy(1.0f, 4.0f), moveBy(3.0f, 30.0f))->reverse(); },
         at(kOrigin),
         positionX,
         0.5f,
         {10.0f, 5.0f, 0.0f, -5.0f, -10.0f, -15.0f, -20.0f, -22.0f, -24.0f}},
        {"SequenceOfOne",
         [] { return kite::Sequence::create(moveBy(1.0f, 4.0f)); },
         at(kOrigin),
         positionX,
         0.5f,
         {10.0f, 12.0f, 14.0f}},
        {"SequenceOfFour",
         [] {
             return kite::Sequence::create(moveBy(1.0f, 1.0f), kite::DelayTime::create(1.0f),
                                           moveBy(1.0f, 2.0f), moveBy(1.0f, 4.0f));
         },
         at(kOrigin),
         positionX,
         0.5f,
         {10.0f, 10.5f, 11.0f, 11.0f, 11.0f, 12.0f, 13.0f, 15.0f, 17.0f}},
        {"EaseSineIn",
         [] { return kite::EaseSineIn::create(moveBy(1.0f, 10.0f)); },
         at(kOrigin),
         positionX,
         0.5f,
         {10.0f, 12.9289322f, 20.0f}},
        {"EaseSineOut",
         [] { return kite::EaseSineOut::create(moveBy(1.0f, 10.0f)); },
         at(kOrigin),
         positionX,
         0.5f,
         {10.0f, 17.0710678f, 20.0f}},
        {"EaseSineOutReversed",
         [] { return kite::EaseSineOut::create(moveBy(1.0f, 10.0f))->reverse(); },
         at(kOrigin),
         positionX,
         0.5f,
         {10.0f, 7.0710678f, 0.0f}},
        {"EaseSineOutOfAnAwkwardMove",
         [] { return kite::EaseSineOut::create(kite::MoveTo::create(1.0f, Vec2(3.14f, 0.0f))); },
         at(Vec3(0.84f, 0.0f, 0.0f)),
         positionX,
         0.25f,
         {0.84f, 1.7201719f, 2.4663456f, 2.9649229f, 3.14f}},
    };
}

class ActionIntervalTest : public ::testing::Test {
protected:
    void TearDown() override {
        node->release();
        kite_test::resetEngine();
    }

    // Steps the action until it is done (at most `steps` times); the readings after each step.
    std::vector<float> run(FiniteTimeAction* action, const Reading& read, float dt, size_t steps) {
        std::vector<float> readings;
        action->startWithTarget(node);
        for (size_t i = 0; i < steps && !action->isDone(); ++i) {
            action->step(dt);
            readings.push_back(read(node));
        }
        EXPECT_TRUE(action->isDone());
        action->stop();
        return readings;
    }

    void expectCurve(const Case& c, FiniteTimeAction* action) {
        ASSERT_NE(action, nullptr);
        c.prepare(node);
        std::vector<float> readings = run(action, c.read, c.dt, c.expected.size());
        ASSERT_EQ(readings.size(), c.expected.size());
        // The intermediate readings may drift by up to 1e-4; the final reading is compared
        // exactly.
        for (size_t i = 0; i + 1 < readings.size(); ++i) {
            EXPECT_NEAR(readings[i], c.expected[i], 1e-4f) << "step " << i;
        }
        EXPECT_EQ(readings.back(), c.expected.back());
    }

    Node* node = [] {
        Node* created = Node::create();
        created->retain();
        return created;
    }();
};

TEST_F(ActionIntervalTest, ActionsAndTheirClonesFollowTheirCurvesAndEndExactly) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        FiniteTimeAction* action = c.make();
        expectCurve(c, action);
        SCOPED_TRACE("clone");
        // The clone runs after the original has run and been stopped, so a clone of a used action
        // must still start from the beginning.
        expectCurve(c, action->clone());
    }
}

TEST_F(ActionIntervalTest, AbsoluteActionsAndWhatHoldsThemHaveNoReverse) {
    kite_test::LogCapture logs;
    // Absolute actions have no reverse, and neither does any sequence, repeat or ease that holds
    // one; each refusal is logged.
    EXPECT_EQ(kite::MoveTo::create(1.0f, Vec2(1.0f, 1.0f))->reverse(), nullptr);
    EXPECT_EQ(kite::RotateTo::create(1.0f, 90.0f)->reverse(), nullptr);
    EXPECT_EQ(
        kite::Sequence::create(moveBy(1.0f, 1.0f), kite::RotateTo::create(1.0f, 9.0f))->reverse(),
        nullptr);
    EXPECT_EQ(kite::RepeatForever::create(kite::RotateTo::create(1.0f, 9.0f))->reverse(), nullptr);
    EXPECT_EQ(kite::EaseSineIn::create(kite::MoveTo::create(1.0f, Vec2()))->reverse(), nullptr);
    EXPECT_TRUE(logs.contains("null"));
}

TEST_F(ActionIntervalTest, CreatorsGiveNullForANullAction) {
    kite_test::LogCapture logs;
    EXPECT_EQ(kite::Sequence::create(nullptr), nullptr);
    // A null first action, or a null second action in createWithTwoActions, gives null. In the
    // variadic form a null after the first action only ends the list, as the next test shows.
    EXPECT_EQ(kite::Sequence::create(nullptr, moveBy(1.0f, 1.0f)), nullptr);
    EXPECT_EQ(kite::Sequence::createWithTwoActions(moveBy(1.0f, 1.0f), nullptr), nullptr);
    EXPECT_EQ(kite::RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(kite::EaseSineIn::create(nullptr), nullptr);
    EXPECT_EQ(kite::EaseSineOut::create(nullptr), nullptr);
    EXPECT_TRUE(logs.contains("Sequence: the first action is null"));
    EXPECT_TRUE(logs.contains("RepeatForever: cannot repeat a null action"));
    EXPECT_TRUE(logs.contains("ActionEase: cannot ease a null action"));
}

TEST_F(ActionIntervalTest, ASequenceTakesTheSumOfItsDurationsAndEndsAtTheFirstNull) {
    EXPECT_FLOAT_EQ(kite::Sequence::create(moveBy(1.0f, 1.0f))->getDuration(), 1.0f);
    EXPECT_FLOAT_EQ(
        kite::Sequence::create(moveBy(1.0f, 1.0f), moveBy(0.5f, 1.0f), nullptr, moveBy(4.0f, 1.0f))
            ->getDuration(),
        1.5f);
    // A lone CallFunc lasts 0, yet the sequence reports a duration of FLT_EPSILON.
    EXPECT_EQ(kite::Sequence::create(kite::CallFunc::create(nullptr))->getDuration(), FLT_EPSILON);
}

// Splits: a fade then a callback splits at exactly 1, so the callback runs with the end.
TEST_F(ActionIntervalTest, ACallbackAfterAnIntervalRunsAtTheEnd) {
    std::vector<int> calls;
    auto* sequence = kite::Sequence::create(kite::FadeIn::create(1.0f), kite::CallFunc::create([&] {
                                                calls.push_back(node->getOpacity());
                                            }));
    node->setOpacity(0);
    // The fade reads 0, then 255 × 0.5 = 127.5 truncated to 127, then 255. The callback runs in
    // the step that ends the fade, after the fade's last update, so it sees 255.
    std::vector<float> readings = run(sequence, opacity, 0.5f, 3);
    EXPECT_EQ(readings, (std::vector<float>{0.0f, 127.0f, 255.0f}));
    EXPECT_EQ(calls, std::vector<int>{255});
}

// A leading callback splits at 0: the first step runs it, then starts the move at 0.
TEST_F(ActionIntervalTest, ALeadingCallbackRunsAtTheFirstStep) {
    Recorder* move = Recorder::create(1.0f);
    int calls = 0;
    auto* sequence = kite::Sequence::create(kite::CallFunc::create([&] {
                                                ++calls;
                                                EXPECT_EQ(move->starts, 0);
                                            }),
                                            move);
    sequence->startWithTarget(node);
    // The first step drops its delta. It runs the callback and then starts the move at progress 0;
    // the next two steps bring the move to 0.5 and 1.
    sequence->step(0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(move->starts, 1);
    EXPECT_EQ(move->progress_, std::vector<float>{0.0f});
    sequence->step(0.5f);
    sequence->step(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(move->progress_, (std::vector<float>{0.0f, 0.5f, 1.0f}));
}

// (((a, b), c), d): the inner pair of instants lasts epsilon, so a and b run at the first step
// and c and d when that epsilon has passed, at the second.
TEST_F(ActionIntervalTest, FourActionsFoldFromTheLeft) {
    std::string calls;
    auto call = [&](char name) {
        return kite::CallFunc::create([&calls, name] { calls += name; });
    };
    // The trailing nullptr ends the list. Even with a step of 0, a and b both run in the first
    // step.
    auto* sequence = kite::Sequence::create(call('a'), call('b'), call('c'), call('d'), nullptr);
    sequence->startWithTarget(node);
    sequence->step(0.0f);
    EXPECT_EQ(calls, "ab");
    sequence->step(0.016f);
    EXPECT_EQ(calls, "abcd");
    EXPECT_TRUE(sequence->isDone());
}

TEST_F(ActionIntervalTest, ASequenceStartsAndStopsEachChildOnceAndUndoesTheSecondGoingBack) {
    Recorder* first = Recorder::create(1.0f);
    Recorder* second = Recorder::create(1.0f);
    auto* sequence = kite::Sequence::createWithTwoActions(first, second);
    sequence->startWithTarget(node);
    // Split 0.5. update(0.75) completes the first child and takes the second to (0.75 − 0.5) / 0.5
    // = 0.5. Going back to 0.25 sets the second to 0 and stops it, then restarts the first at 0.25
    // / 0.5 = 0.5.
    EXPECT_EQ(first->starts + second->starts, 0);  // children start lazily
    sequence->update(0.75f);
    sequence->update(0.25f);
    EXPECT_EQ(first->progress_, (std::vector<float>{1.0f, 0.5f}));
    EXPECT_EQ(second->progress_, (std::vector<float>{0.5f, 0.0f}));
    EXPECT_EQ(first->starts, 2);
    EXPECT_EQ(second->stops, 1);
    sequence->stop();
    // The first child has two stops: one when it finished at 0.75 and one from the sequence's
    // stop.
    EXPECT_EQ(first->stops, 2);
    EXPECT_EQ(second->stops, 1);
    EXPECT_EQ(sequence->getTarget(), nullptr);
}

TEST_F(ActionIntervalTest, RepeatForeverCarriesTheExcessOfARoundIntoTheNext) {
    struct Step {
        float dt;
        float elapsedAfter;
        std::vector<float> progress;
    };
    // Elapsed 0.8 stepped by 2.7: excess 2.5 exceeds the duration and becomes 0.5. An excess
    // of exactly the duration is carried whole.
    for (const Step& s : {Step{2.7f, 0.5f, {0.0f, 0.8f, 1.0f, 0.0f, 0.5f}},
                          Step{1.2f, 1.0f, {0.0f, 0.8f, 1.0f, 0.0f, 1.0f}}}) {
        Recorder* inner = Recorder::create(1.0f);
        auto* repeat = kite::RepeatForever::create(inner);
        repeat->startWithTarget(node);
        repeat->step(0.0f);
        repeat->step(0.8f);
        // In the first case the inner action's elapsed time reaches 0.8 + 2.7 = 3.5, so it is
        // updated to 1 and ends. It restarts and records 0, then steps by the carried 0.5. In the
        // second case 0.8 + 1.2 leaves an excess of exactly 1, and that whole second is carried.
        repeat->step(s.dt);
        EXPECT_FLOAT_EQ(inner->getElapsed(), s.elapsedAfter);
        EXPECT_EQ(inner->progress_.size(), s.progress.size());
        for (size_t i = 0; i < s.progress.size() && i < inner->progress_.size(); ++i) {
            EXPECT_NEAR(inner->progress_[i], s.progress[i], 1e-5f);
        }
        EXPECT_EQ(inner->starts, 2);
        EXPECT_FALSE(repeat->isDone());
    }
}

TEST_F(ActionIntervalTest, RepeatForeverClonesAndReversesItsInnerAction) {
    auto* repeat = kite::RepeatForever::create(moveBy(1.0f, 4.0f));
    for (kite::RepeatForever* copy : {repeat->clone(), repeat->reverse()}) {
        ASSERT_NE(copy, nullptr);
        // Each copy starts from x = 0; at half time the clone stands at +2 and the reverse at −2.
        node->setPosition(0.0f, 0.0f);
        copy->startWithTarget(node);
        copy->step(0.0f);
        copy->step(0.5f);
        EXPECT_EQ(std::abs(node->getPosition().x), 2.0f);
    }
}

TEST_F(ActionIntervalTest, AReversedFadeReturnsToWhereItsOriginalStarted) {
    node->setOpacity(100);
    kite::FadeIn* fadeIn = kite::FadeIn::create(1.0f);
    kite::FiniteTimeAction* back = fadeIn->reverse();
    kite::FiniteTimeAction* forth = back->reverse();
    forth->retain();
    // The pool clear frees the autoreleased actions except forth's chain: forth is retained, back
    // is kept by forth, and fadeIn by back.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();  // each holds its original
    EXPECT_EQ(run(fadeIn, opacity, 0.5f, 3), (std::vector<float>{100.0f, 177.0f, 255.0f}));
    // back runs from 255 to the 100 that fadeIn started from: 255 − 155 × 0.5 = 177.5, truncated
    // to 177.
    EXPECT_EQ(run(back, opacity, 0.5f, 3), (std::vector<float>{255.0f, 177.0f, 100.0f}));
    EXPECT_EQ(run(forth, opacity, 0.5f, 3), (std::vector<float>{100.0f, 177.0f, 255.0f}));
    forth->release();
}

TEST_F(ActionIntervalTest, ANegativeBlinkCountIsNotKept) {
    kite_test::LogCapture logs;
    kite::Blink* blink = kite::Blink::create(1.0f, -3);
    EXPECT_TRUE(logs.contains("Blink: a blink count of -3 is not kept"));
    node->setVisible(true);
    // The node reads hidden after every step, even though it was visible before the run. The stop
    // that ends run makes it visible again.
    EXPECT_EQ(run(blink, visible, 0.25f, 5), (std::vector<float>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(node->isVisible());  // restored at the stop
}

// The actions that matter most, stepped by a running director's scheduler and action manager
// at 60 frames a second.
class RunningActionTest : public kite_test::DirectorFixture {
protected:
    void SetUp() override {
        // The clock is pinned before the director runs, so each frame's time advances only through
        // advanceForTest.
        host::Clock::setForTest({1000, 0});
        director()->runWithScene(kite::Scene::create());
        frame();
        node = Node::create();
        director()->getRunningScene()->addChild(node);
        // After the clear, the scene's reference alone holds the node. The count taken here is the
        // idle value that framesUntilDone waits for.
        kite::PoolManager::getInstance()->getCurrentPool()->clear();  // the scene holds it alone
        idleReferences = node->getReferenceCount();
    }
    // Frames until the node has no action left, which is when the action manager lets go of
    // it; how many.
    int framesUntilDone(int limit = 1000) {
        int frames = 0;
        // The limit stops an action that never ends from looping forever; the caller checks the
        // count or the end state.
        while (node->getReferenceCount() > idleReferences && frames < limit) {
            host::Clock::advanceForTest(1.0 / 60.0);
            frame();
            ++frames;
        }
        return frames;
    }

    Node* node = nullptr;
    unsigned idleReferences = 0;
};

TEST_F(RunningActionTest, AThrowEndsOnItsTargetToTheBit) {
    node->setPosition(0.84f, 17.3399982f);
    node->runAction(kite::EaseSineOut::create(kite::MoveTo::create(0.5f, Vec2(3.14f, 1.21f))));
    int frames = framesUntilDone();
    // 0.5 s at 60 frames a second is about 30 frames; allowing 2 either way covers the first frame
    // and rounding.
    EXPECT_NEAR(frames, 31, 2);
    EXPECT_EQ(node->getPosition(), Vec2(3.14f, 1.21f));
}

TEST_F(RunningActionTest, AMoveToKeepsWhatOtherMovesAdd) {
    node->setPosition(0.84f, 0.0f);
    node->runAction(kite::MoveTo::create(1.0f, Vec2(3.14f, 0.0f)));
    node->runAction(kite::MoveBy::create(0.5f, Vec3(0.0f, 5.0f, 0.0f)));
    node->runAction(
        kite::Sequence::create(kite::DelayTime::create(0.25f), kite::CallFuncN::create([](Node* n) {
                                   n->setPosition(n->getPosition() + Vec2(2.0f, 0.0f));
                               })));
    framesUntilDone();
    // The callback adds 2 at 0.25 s and the MoveTo still ends at 3.14 + 2 = 5.14, so MoveTo does
    // not overwrite the changes other actions make. The MoveBy adds its 5 along y.
    EXPECT_FLOAT_EQ(node->getPosition().x, 5.14f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 5.0f);
}

TEST_F(RunningActionTest, ABlinkShowsTheSecondHalfOfEachSliceThenRestoresTheVisibility) {
    for (bool before : {true, false}) {
        node->setVisible(before);
        // 5 blinks in 1 s make slices of 0.2 s, which is 12 frames at 60 frames a second.
        node->runAction(kite::Blink::create(1.0f, 5));
        std::vector<bool> shown;
        for (int i = 0; i < 60; ++i) {
            host::Clock::advanceForTest(1.0 / 60.0);
            frame();
            shown.push_back(node->isVisible());
        }
        // Step i stands at i / 60 s; a slice is 12 frames, hidden for its first half (the
        // frames on the edges are left out).
        for (int i = 0; i < 60; ++i) {
            int inSlice = i % 12;
            if (inSlice != 0 && inSlice != 6) {
                EXPECT_EQ(shown[i], inSlice > 6) << "step " << i;
            }
        }
        framesUntilDone();
        EXPECT_EQ(node->isVisible(), before);
    }
}

TEST_F(RunningActionTest, RepeatForeverCountsEveryCompletionOfItsInnerAction) {
    int completions = 0;
    node->runAction(kite::RepeatForever::create(kite::Sequence::create(
        kite::RotateTo::create(0.25f, 90.0f), kite::RotateTo::create(0.25f, 0.0f),
        kite::CallFunc::create([&] { ++completions; }))));
    // Each round is two quarter-second rotations and then the callback, so 10 s plus a frame gives
    // about 20 completions.
    for (int i = 0; i < 60 * 10 + 1; ++i) {
        host::Clock::advanceForTest(1.0 / 60.0);
        frame();
    }
    EXPECT_NEAR(completions, 20, 1);
    EXPECT_GT(node->getReferenceCount(), idleReferences);  // still running
}

}  // namespace
