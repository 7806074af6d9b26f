#include "kite/2d/ActionInstant.h"
#include "kite/2d/ActionManager.h"
#include "kite/2d/Node.h"
#include "kite/base/AutoreleasePool.h"
#include "kite/base/Director.h"
#include "kite/base/PoolManager.h"
#include "tests/support/TrackedRef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kite::CallFunc;
using kite::CallFuncN;
using kite::Node;

class ActionInstantTest : public ::testing::Test {
protected:
    void TearDown() override {
        manager->release();
        node->release();
        kite::PoolManager::destroyInstance();
        kite::Director::getInstance()->purgeDirector();
    }

    kite::ActionManager* manager = new kite::ActionManager();
    Node* node = [] {
        Node* created = Node::create();
        created->retain();
        return created;
    }();
};

TEST_F(ActionInstantTest, CallbacksRunOnceInTheirOnlyStepAndAreDone) {
    std::vector<Node*> calls;
    int plain = 0;
    manager->addAction(CallFunc::create([&] { ++plain; }), node, false);
    manager->addAction(CallFuncN::create([&](Node* target) { calls.push_back(target); }), node,
                       false);
    manager->addAction(CallFunc::create(nullptr), node, false);
    manager->update(0.0f);
    manager->update(1.0f);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(calls, std::vector<Node*>{node});
}

TEST_F(ActionInstantTest, ClonesAndReversesAreNewCallbacksOfTheSameKind) {
    std::vector<Node*> calls;
    CallFuncN* action = CallFuncN::create([&](Node* target) { calls.push_back(target); });
    for (CallFunc* copy : {static_cast<CallFunc*>(action->clone()), action->reverse()}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, action);
        EXPECT_EQ(copy->getDuration(), 0.0f);
        copy->startWithTarget(node);
        copy->step(0.5f);
        EXPECT_TRUE(copy->isDone());
    }
    EXPECT_EQ(calls, (std::vector<Node*>{node, node}));
}

TEST_F(ActionInstantTest, ACallbackHoldsItsObjectAndSharesItWithItsClones) {
    std::vector<std::string> gone;
    auto* owner = new kite_test::TrackedRef(&gone, "owner");
    CallFunc* action = CallFunc::create(nullptr);
    action->retain();
    action->initWithTarget(owner);
    CallFunc* copy = action->clone();
    copy->retain();
    owner->release();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    action->release();
    EXPECT_TRUE(gone.empty());
    copy->release();
    EXPECT_EQ(gone, std::vector<std::string>{"owner"});
}

}  // namespace
