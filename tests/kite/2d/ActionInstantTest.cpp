/*
 * Checks the instant callback actions. CallFunc calls a function and CallFuncN calls it with the
 * target; each runs once in its only step and is then done, and a null function does nothing.
 * Clones and reverses are new actions of the same kind with zero duration. An object given to
 * initWithTarget is retained and shared with clones. The selector forms call a member function on
 * a Ref receiver and hold the receiver while they live, and they are refused with a log line when
 * the target or the selector is missing. The fixture owns an ActionManager made with new and a
 * retained node; both are released in TearDown before the engine is reset.
 */
#include "kite/2d/ActionInstant.h"
#include "kite/2d/ActionManager.h"
#include "kite/2d/Node.h"
#include "kite/base/AutoreleasePool.h"
#include "kite/base/Director.h"
#include "kite/base/PoolManager.h"
#include "tests/support/EngineReset.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TrackedRef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kite::CallFunc;
using kite::CallFuncN;
using kite::Node;

// What the selector callbacks call.
class Receiver : public kite::Ref {
public:
    // Lives on the stack, so its reference count starts at 1, and the tests check that it comes
    // back to 1.
    void called() { ++calls; }
    void calledWith(Node* node) { nodes.push_back(node); }

    int calls = 0;
    std::vector<Node*> nodes;
};

class ActionInstantTest : public ::testing::Test {
protected:
    void TearDown() override {
        manager->release();
        node->release();
        kite_test::resetEngine();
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
    // A callback with a null function is added too; running it must not fail or disturb the
    // others.
    manager->addAction(CallFunc::create(nullptr), node, false);
    manager->update(0.0f);
    // The second update does not run the callbacks again, so each count stays at one call.
    manager->update(1.0f);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(calls, std::vector<Node*>{node});
}

TEST_F(ActionInstantTest, ClonesAndReversesAreNewCallbacksOfTheSameKind) {
    std::vector<Node*> calls;
    CallFuncN* action = CallFuncN::create([&](Node* target) { calls.push_back(target); });
    // clone returns the base type, so it is cast to fit in the list next to reverse's CallFunc.
    for (CallFunc* copy : {static_cast<CallFunc*>(action->clone()), action->reverse()}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, action);
        EXPECT_EQ(copy->getDuration(), 0.0f);
        copy->startWithTarget(node);
        // Any step completes a zero-duration action and runs its callback once, so the two copies
        // add the node twice.
        copy->step(0.5f);
        EXPECT_TRUE(copy->isDone());
    }
    EXPECT_EQ(calls, (std::vector<Node*>{node, node}));
}

TEST_F(ActionInstantTest, ACallbackHoldsItsObjectAndSharesItWithItsClones) {
    std::vector<std::string> gone;
    auto* owner = new kite_test::TrackedRef(&gone, "owner");
    CallFunc* action = CallFunc::create(nullptr);
    // Retained so that the action outlives the pool clear below, while the clone holds the same
    // owner.
    action->retain();
    action->initWithTarget(owner);
    CallFunc* copy = action->clone();
    copy->retain();
    // After the test drops its own reference and the pool is cleared, the owner is kept alive only
    // by the action and by its clone.
    owner->release();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    action->release();
    // Releasing the action alone does not destroy the owner, because the clone still holds it;
    // only the clone's release destroys it, and TrackedRef records that in gone.
    EXPECT_TRUE(gone.empty());
    copy->release();
    EXPECT_EQ(gone, std::vector<std::string>{"owner"});
}

TEST_F(ActionInstantTest, ASelectorIsCalledOnItsTargetAndItsClonesCallTheSame) {
    Receiver receiver;
    CallFunc* plain = CallFunc::create(&receiver, kite::callFuncSelector(&Receiver::called));
    CallFuncN* withNode =
        CallFuncN::create(&receiver, kite::callFuncNSelector(&Receiver::calledWith));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(withNode, nullptr);
    // plain, its clone and its reverse each call called, which makes 3 calls; withNode and its
    // clone each call calledWith with the node, which makes 2 entries.
    const std::vector<CallFunc*> actions{plain, plain->clone(), plain->reverse(), withNode,
                                         withNode->clone()};
    for (CallFunc* action : actions) {
        manager->addAction(action, node, false);
    }
    manager->update(0.0f);
    EXPECT_EQ(receiver.calls, 3);
    EXPECT_EQ(receiver.nodes, (std::vector<Node*>{node, node}));
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    // The actions are done and gone: they held the receiver while they lived.
    EXPECT_EQ(receiver.getReferenceCount(), 1u);
}

TEST_F(ActionInstantTest, ASelectorWithoutItsTargetOrATargetWithoutItsSelectorIsRefused) {
    Receiver receiver;
    kite_test::LogCapture log;
    // Each refused create returns null and logs the matching line, and none of them keeps a
    // reference to the receiver.
    EXPECT_EQ(CallFunc::create(nullptr, kite::callFuncSelector(&Receiver::called)), nullptr);
    EXPECT_EQ(CallFunc::create(&receiver, nullptr), nullptr);
    EXPECT_EQ(CallFuncN::create(nullptr, kite::callFuncNSelector(&Receiver::calledWith)), nullptr);
    EXPECT_TRUE(log.contains("CallFunc: refused a selector callback without a target"))
        << log.text();
    EXPECT_TRUE(log.contains("CallFunc: refused a selector callback without a selector"));
    EXPECT_TRUE(log.contains("CallFuncN: refused a selector callback without a target"));
    EXPECT_EQ(receiver.getReferenceCount(), 1u);
}

}  // namespace
