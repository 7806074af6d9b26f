/*
 * Tests an action manager by running logging probe actions on three retained nodes and checking,
 * frame by frame, the order of steps, when actions stop and are freed, and how each node's
 * reference count follows its actions. Each test adds probes through run, which hands the only
 * reference to the manager, then drives it with frame or frames at a quarter second per step.
 * Probes can call back into the manager from their update or stop hooks, which is how the
 * re-entrant tests remove or add actions in the middle of a pass. TearDown releases the manager
 * before the nodes, then resets the engine.
 */
#include "kite/2d/ActionInterval.h"
#include "kite/2d/ActionManager.h"
#include "kite/2d/Node.h"
#include "kite/base/Director.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using kite::Node;
using Log = std::vector<std::string>;

// An interval action that writes each update into a shared log and can act from inside its
// step or its stop.
class Probe : public kite::ActionInterval {
public:
    // The log and destroyed pointers refer to fixture members that must outlive the probe, because
    // the destructor writes into destroyed.
    Probe(std::string name, float duration, Log* log, std::set<std::string>* destroyed)
        : _name(std::move(name)), _log(log), _destroyed(destroyed) {
        initWithDuration(duration);
    }
    // Recording the name on destruction lets a test see exactly when the manager freed an action.
    ~Probe() override { _destroyed->insert(_name); }

    void update(float time) override {
        _log->push_back(_name);
        // For a one-second probe stepped at 0.25 this gives 0, 0.25, 0.5, 0.75, then 1 on the
        // finishing frame.
        progress.push_back(time);
        if (onUpdate) {
            auto hook = onUpdate;  // the hook may replace itself
            hook();
        }
    }
    void stop() override {
        ++stops;
        // The base stop runs before the hook, so stops is already counted when onStop fires, which
        // is why the first test reads 1 there.
        ActionInterval::stop();
        if (onStop) {
            auto hook = onStop;
            hook();
        }
    }

    std::vector<float> progress;
    int stops = 0;
    std::function<void()> onUpdate;
    std::function<void()> onStop;

private:
    std::string _name;
    Log* _log;
    std::set<std::string>* _destroyed;
};

// Node::create leaves the node to the pool, and the extra retain keeps it alive until TearDown
// releases it.
Node* makeNode() {
    Node* node = Node::create();
    node->retain();
    return node;
}

class ActionManagerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Releasing the manager first lets it drop its hold on the nodes before the fixture's own
        // references go.
        manager->release();
        for (Node* node : {a, b, c}) {
            node->release();
        }
        kite_test::resetEngine();
    }

    // The manager holds the only reference to the action it answers.
    Probe* run(const std::string& name, Node* target, float duration = 1.0f, bool paused = false) {
        auto* action = new Probe(name, duration, &log, &destroyed);
        manager->addAction(action, target, paused);
        // After this release the returned pointer stays valid only while the manager holds the
        // action, so tests that use it past removal retain it themselves.
        action->release();
        return action;
    }
    Log frame(float dt = 0.25f) {
        // Clearing first makes the result only this frame's steps, whereas frames leaves whatever
        // it logs in place.
        log.clear();
        manager->update(dt);
        return log;
    }
    void frames(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) {
            manager->update(dt);
        }
    }

    kite::ActionManager* manager = new kite::ActionManager();
    Log log;
    std::set<std::string> destroyed;
    Node* a = makeNode();
    Node* b = makeNode();
    Node* c = makeNode();
};

TEST_F(ActionManagerTest, StepsAnActionUntilItIsDoneThenStopsAndFreesIt) {
    Probe* action = run("x", a);
    EXPECT_EQ(action->getTarget(), a);
    frames(4);
    // The first step reports 0 and each later one adds 0.25, so the fifth frame reaches 1 and
    // finishes.
    EXPECT_EQ(action->progress, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(action->stops, 0);
    int stops = 0;
    action->onStop = [&] { stops = action->stops; };
    EXPECT_EQ(frame(), Log{"x"});
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(destroyed, std::set<std::string>{"x"});
    EXPECT_EQ(frame(), Log{});
}

TEST_F(ActionManagerTest, HoldsANodeWhileItHasActions) {
    const auto count = a->getReferenceCount();
    run("x", a, 0.5f);
    run("y", a, 0.25f);
    // Two actions on a raise its count by one, so the manager holds a node once per record, not
    // once per action.
    EXPECT_EQ(a->getReferenceCount(), count + 1);
    frames(2);  // y done
    EXPECT_EQ(a->getReferenceCount(), count + 1);
    // x, at 0.5 seconds, needs a third frame to reach its end, while y, at 0.25, finished on the
    // second.
    frames(1);  // x done: the record goes at the end of the turn
    EXPECT_EQ(a->getReferenceCount(), count);
    EXPECT_EQ(destroyed, (std::set<std::string>{"x", "y"}));
}

TEST_F(ActionManagerTest, StepsTargetsInTheOrderOfTheirFirstAction) {
    run("b", b, 0.25f);
    run("a", a);
    run("c", c);
    run("b2", b);
    // b leads because its first action was added first, and b2 joins that same record ahead of a
    // and c.
    EXPECT_EQ(frame(), (Log{"b", "b2", "a", "c"}));
    EXPECT_EQ(frame(), (Log{"b", "b2", "a", "c"}));  // b done
    manager->removeAllActionsFromTarget(b);
    run("b3", b);
    // Removing all of b's actions drops its record, so b3 starts a new one after a and c.
    EXPECT_EQ(frame(), (Log{"a", "c", "b3"}));
}

TEST_F(ActionManagerTest, APausedTargetKeepsItsActionsStill) {
    Probe* action = run("x", a);
    run("y", b);
    frames(2);
    manager->pauseTarget(a);
    EXPECT_EQ(frame(), Log{"y"});
    EXPECT_EQ(frame(), Log{"y"});
    manager->resumeTarget(a);
    frames(1);
    // The two paused frames add nothing, so the resumed step continues from 0.25 to 0.5.
    EXPECT_EQ(action->progress, (std::vector<float>{0.0f, 0.25f, 0.5f}));
}

TEST_F(ActionManagerTest, ATargetsFirstActionDecidesWhetherItStartsPaused) {
    manager->pauseTarget(a);  // no record yet: nothing to pause
    run("x", a);
    run("y", b, 1.0f, true);
    run("z", b, 1.0f, false);  // joins b's paused record
    EXPECT_EQ(frame(), Log{"x"});
    manager->resumeTarget(b);
    EXPECT_EQ(frame(), (Log{"x", "y", "z"}));
}

TEST_F(ActionManagerTest, RemovalsNeitherStopNorForgetTheTarget) {
    Probe* x = run("x", a);
    Probe* y = run("y", a);
    Probe* z = run("z", b);
    x->retain();
    y->retain();
    z->retain();
    manager->removeAction(x);
    manager->removeAction(nullptr);
    manager->removeAllActionsFromTarget(b);
    manager->removeAllActionsFromTarget(nullptr);
    // Only y steps, yet the removed actions were neither stopped nor cleared of their target, and
    // the count of 1 is the test's own retain.
    EXPECT_EQ(frame(), Log{"y"});
    for (Probe* action : {x, z}) {
        EXPECT_EQ(action->stops, 0);
        EXPECT_NE(action->getTarget(), nullptr);
        EXPECT_EQ(action->getReferenceCount(), 1u);
    }
    manager->removeAction(x);  // no longer held: nothing
    x->release();
    y->release();
    z->release();
}

TEST_F(ActionManagerTest, AnActionAddedInTheFinalTurnKeepsItsNode) {
    const auto count = a->getReferenceCount();
    Probe* x = run("x", a, 0.25f);
    frames(1);
    x->onUpdate = [&] { run("y", a); };
    EXPECT_EQ(frame(), (Log{"x", "y"}));  // stepped in the same pass, from 0
    // Adding y during x's final turn keeps a's record, so the node stays held exactly once.
    EXPECT_EQ(a->getReferenceCount(), count + 1);
    EXPECT_EQ(frame(), Log{"y"});
}

// Re-entrant steps.

TEST_F(ActionManagerTest, AnActionThatRemovesItselfLetsTheNextOneStep) {
    Probe* x = run("x", a);
    run("y", a);
    x->onUpdate = [&] { manager->removeAction(x); };
    // x removes itself inside its update, yet y still steps in the same pass, and x is freed by
    // the end of the frame.
    EXPECT_EQ(frame(), (Log{"x", "y"}));
    EXPECT_EQ(destroyed, std::set<std::string>{"x"});
    EXPECT_EQ(frame(), Log{"y"});
}

TEST_F(ActionManagerTest, RemovingAnEarlierActionDoesNotSkipTheNextOne) {
    Probe* x = run("x", a);
    Probe* y = run("y", a);
    run("z", a);
    y->onUpdate = [&] {
        y->onUpdate = nullptr;
        // x has already stepped this frame when y removes it, so z must still step, and x is gone
        // from the next frame.
        manager->removeAction(x);
    };
    EXPECT_EQ(frame(), (Log{"x", "y", "z"}));
    EXPECT_EQ(frame(), (Log{"y", "z"}));
}

TEST_F(ActionManagerTest, AnActionThatRemovesAllOfItsNodesActionsEndsTheTurn) {
    const auto count = a->getReferenceCount();
    Probe* x = run("x", a);
    run("y", a);
    run("z", b);
    x->onUpdate = [&] { manager->removeAllActionsFromTarget(a); };
    // Clearing a's actions ends a's turn, so y never steps while b's z still does, and a's
    // reference is given back in the same frame.
    EXPECT_EQ(frame(), (Log{"x", "z"}));
    EXPECT_EQ(destroyed, (std::set<std::string>{"x", "y"}));
    EXPECT_EQ(a->getReferenceCount(), count);
}

TEST_F(ActionManagerTest, AnActionMayRemoveOtherTargetsAheadAndBehind) {
    run("a", a);
    Probe* middle = run("b", b);
    run("c", c);
    middle->onUpdate = [&] {
        manager->removeAllActionsFromTarget(a);
        manager->removeAllActionsFromTarget(c);
    };
    // a stepped before b removed it, while c, behind b, is skipped in the same pass.
    EXPECT_EQ(frame(), (Log{"a", "b"}));
    EXPECT_EQ(frame(), Log{"b"});
}

TEST_F(ActionManagerTest, AnActionMayStartActionsOnANewTarget) {
    Probe* x = run("x", a);
    x->onUpdate = [&] {
        x->onUpdate = nullptr;
        run("y", b);
    };
    // y runs on a target with no record yet and still steps in the frame it was added.
    EXPECT_EQ(frame(), (Log{"x", "y"}));
}

TEST_F(ActionManagerTest, AStopThatRemovesItsOwnActionFreesItOnce) {
    Probe* x = run("x", a, 0.25f);
    run("y", a);
    // x's stop hook runs on its finishing step, the second frame, and removes x while the manager
    // is ending it.
    x->onStop = [&] { manager->removeAction(x); };
    frames(1);
    EXPECT_EQ(frame(), (Log{"x", "y"}));
    EXPECT_EQ(destroyed, std::set<std::string>{"x"});
    EXPECT_EQ(frame(), Log{"y"});
}

TEST_F(ActionManagerTest, DestroyingTheManagerReleasesNodesAndActions) {
    const auto count = a->getReferenceCount();
    auto* other = new kite::ActionManager();
    auto* action = new Probe("x", 1.0f, &log, &destroyed);
    other->addAction(action, a, false);
    action->release();
    // Adding a null action or giving a null target is refused, and the refused probe is freed once
    // the test drops its reference.
    other->addAction(nullptr, a, false);
    auto* refused = new Probe("refused", 1.0f, &log, &destroyed);
    other->addAction(refused, nullptr, false);
    refused->release();
    other->release();
    // Releasing the manager gives back a's reference and frees x.
    EXPECT_EQ(a->getReferenceCount(), count);
    EXPECT_EQ(destroyed, (std::set<std::string>{"x", "refused"}));
}

}  // namespace
