#include "kite/2d/ActionInstant.h"
#include "kite/2d/ActionInterval.h"
#include "kite/2d/Node.h"
#include "kite/base/Director.h"
#include "kite/base/PoolManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kite::FiniteTimeAction;
using kite::Node;
using kite::Vec2;
using kite::Vec3;

using Reading = std::function<float(const Node*)>;

float positionX(const Node* node) {
    return node->getPosition().x;
}
float positionY(const Node* node) {
    return node->getPosition().y;
}
float opacity(const Node* node) {
    return node->getOpacity();
}

// One action stepped by a fixed clock: the reading after each step. The first step drops its
// delta, so step k stands at time (k - 1) × dt.
struct Case {
    std::string name;
    std::function<FiniteTimeAction*()> make;
    std::function<void(Node*)> prepare;
    Reading read;
    float dt;
    std::vector<float> expected;
};

class ActionIntervalTest : public ::testing::Test {
protected:
    void TearDown() override {
        node->release();
        kite::PoolManager::destroyInstance();
        kite::Director::getInstance()->purgeDirector();
    }

    // Steps the action until it is done; the readings after each step, then whether the action
    // took exactly as many steps as readings were expected.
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

    Node* node = [] {
        Node* created = Node::create();
        created->retain();
        return created;
    }();
};

const Vec3 kOrigin(10.0f, 20.0f, 0.0f);

std::vector<Case> cases() {
    auto at = [](Vec3 position) { return [position](Node* n) { n->setPosition3D(position); }; };
    auto withOpacity = [](uint8_t value) { return [value](Node* n) { n->setOpacity(value); }; };
    return {
        {"MoveBy",
         [] { return kite::MoveBy::create(1.0f, Vec3(4.0f, -8.0f, 0.0f)); },
         at(kOrigin),
         positionX,
         0.25f,
         {10.0f, 11.0f, 12.0f, 13.0f, 14.0f}},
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
        {"FadeIn",
         [] { return kite::FadeIn::create(1.0f); },
         withOpacity(100),
         opacity,
         0.25f,
         {100.0f, 138.0f, 177.0f, 216.0f, 255.0f}},
        // 255 × (1 - t), truncated: 191.25 → 191, 127.5 → 127, 63.75 → 63.
        {"FadeOut",
         [] { return kite::FadeOut::create(1.0f); },
         withOpacity(255),
         opacity,
         0.25f,
         {255.0f, 191.0f, 127.0f, 63.0f, 0.0f}},
        // Split 0.25: the first move ends at t = 0.25, the second covers the rest.
        {"SequenceOfTwoMoves",
         [] {
             return kite::Sequence::create(kite::MoveBy::create(1.0f, Vec3(4.0f, 0.0f, 0.0f)),
                                           kite::MoveBy::create(3.0f, Vec3(30.0f, 0.0f, 0.0f)),
                                           nullptr);
         },
         at(kOrigin),
         positionX,
         0.5f,
         {10.0f, 12.0f, 14.0f, 19.0f, 24.0f, 29.0f, 34.0f, 39.0f, 44.0f}},
    };
}

TEST_F(ActionIntervalTest, ActionsFollowTheirCurvesAndEndExactly) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        FiniteTimeAction* action = c.make();
        ASSERT_NE(action, nullptr);
        c.prepare(node);
        std::vector<float> readings = run(action, c.read, c.dt, c.expected.size());
        ASSERT_EQ(readings.size(), c.expected.size());
        for (size_t i = 0; i + 1 < readings.size(); ++i) {
            EXPECT_NEAR(readings[i], c.expected[i], 1e-4f) << "step " << i;
        }
        EXPECT_EQ(readings.back(), c.expected.back());
    }
}

TEST_F(ActionIntervalTest, ASequenceRunsACallbackAtItsEnd) {
    std::vector<int> calls;
    auto* sequence = kite::Sequence::create(kite::FadeIn::create(1.0f), kite::CallFunc::create([&] {
                                                calls.push_back(node->getOpacity());
                                            }));
    node->setOpacity(0);
    run(sequence, opacity, 0.5f, 3);
    EXPECT_EQ(calls, std::vector<int>{255});
}

}  // namespace
