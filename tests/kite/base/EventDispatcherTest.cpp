/*
 * Tests the event dispatcher's ordering, re-entrancy and lifetime rules. Fixed-priority listeners
 * below zero run first, then node-bound ones in reverse draw order or by global z, then those
 * above zero. The tests also cover refusals, adding and removing inside callbacks, nested
 * dispatch, pausing and disabling, node lifecycles, custom, keyboard and acceleration events, and
 * touch claiming and swallowing. The fixture enables the dispatcher and makes a scene running by
 * hand, and TearDown undoes this in reverse before resetting the engine. Listeners from create()
 * are autoreleased, so tests that count references clear the current pool first.
 */
#include "kite/2d/Node.h"
#include "kite/2d/Scene.h"
#include "kite/base/AutoreleasePool.h"
#include "kite/base/Director.h"
#include "kite/base/EventAcceleration.h"
#include "kite/base/EventCustom.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventKeyboard.h"
#include "kite/base/EventListenerAcceleration.h"
#include "kite/base/EventListenerCustom.h"
#include "kite/base/EventListenerKeyboard.h"
#include "kite/base/EventListenerTouchAllAtOnce.h"
#include "kite/base/EventListenerTouchOneByOne.h"
#include "kite/base/EventTouch.h"
#include "kite/base/PoolManager.h"
#include "kite/base/Touch.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kite::Event;
using kite::EventCustom;
using kite::EventListenerCustom;
using kite::EventListenerTouchAllAtOnce;
using kite::EventListenerTouchOneByOne;
using kite::EventTouch;
using kite::Node;
using kite::Touch;

// A director with an enabled dispatcher and a scene made running by hand.
class EventDispatcherTest : public ::testing::Test {
protected:
    // The dispatcher stays off until a view arrives, so it is switched on by hand; onEnter makes
    // the scene running, so listeners on its children are not held paused.
    void SetUp() override {
        dispatcher = kite::Director::getInstance()->getEventDispatcher();
        dispatcher->setEnabled(true);
        scene = kite::Scene::create();
        kite::Director::getInstance()->setRunningScene(scene);
        scene->onEnter();
    }
    void TearDown() override {
        // The scene exits before it stops being the running scene, mirroring SetUp's order.
        scene->onExit();
        kite::Director::getInstance()->setRunningScene(nullptr);
        kite_test::resetEngine();
    }

    // A custom listener that records its name when called.
    EventListenerCustom* recorder(const std::string& name, const std::string& eventName = "e") {
        return EventListenerCustom::create(eventName,
                                           [this, name](EventCustom*) { calls.push_back(name); });
    }
    Node* childOf(Node* parent, int z) {
        Node* node = Node::create();
        parent->addChild(node, z);
        return node;
    }
    void bind(Node* node, const std::string& name) {
        dispatcher->addEventListenerWithSceneGraphPriority(recorder(name), node);
    }
    void dispatch(const std::string& eventName = "e") {
        // Clearing first means each expectation sees only the calls of this one dispatch.
        calls.clear();
        dispatcher->dispatchCustomEvent(eventName);
    }

    kite::EventDispatcher* dispatcher = nullptr;
    kite::Scene* scene = nullptr;
    std::vector<std::string> calls;
};

TEST_F(EventDispatcherTest, NegativeFixedThenNodeBoundThenPositiveFixed) {
    dispatcher->addEventListenerWithFixedPriority(recorder("+3"), 3);
    bind(childOf(scene, 0), "node");
    dispatcher->addEventListenerWithFixedPriority(recorder("-5"), -5);
    dispatcher->addEventListenerWithFixedPriority(recorder("+1"), 1);
    dispatcher->addEventListenerWithFixedPriority(recorder("-9"), -9);
    dispatch();
    // The order follows priority, not registration: −9, −5, the node-bound listener between the
    // negatives and the positives, then +1 and +3.
    EXPECT_EQ(calls, (std::vector<std::string>{"-9", "-5", "node", "+1", "+3"}));
}

TEST_F(EventDispatcherTest, NodeBoundListenersGoFromTheNodeDrawnLastToTheNodeDrawnFirst) {
    Node* parent = childOf(scene, 0);
    Node* z1 = childOf(parent, 1);
    Node* zMinus1 = childOf(parent, -1);
    Node* z0 = childOf(parent, 0);
    bind(zMinus1, "z-1");
    bind(parent, "parent");
    bind(z0, "z0");
    bind(z1, "z1");
    // The walk takes the children in their stored order, so sort them as a visit would.
    parent->sortAllChildren();
    dispatch();
    // The order runs from last drawn to first drawn: children with z ≥ 0 draw after their parent
    // and come first, and the z −1 child draws before it and comes last.
    EXPECT_EQ(calls, (std::vector<std::string>{"z1", "z0", "parent", "z-1"}));
}

TEST_F(EventDispatcherTest, HigherGlobalZIsServedFirstWhereverItStands) {
    Node* deep = childOf(childOf(scene, -3), -3);
    Node* top = childOf(scene, 5);
    bind(top, "top");
    bind(deep, "deep");
    // Global z 1 beats the default 0 of top, even though deep sits under two local −3 levels.
    deep->setGlobalZOrder(1);
    dispatch();
    EXPECT_EQ(calls, (std::vector<std::string>{"deep", "top"}));
}

TEST_F(EventDispatcherTest, AZOrderChangeReordersAtTheNextDispatch) {
    Node* a = childOf(scene, 0);
    Node* b = childOf(scene, 0);
    bind(a, "a");
    bind(b, "b");
    dispatch();
    // With equal local z, b was added later, so it draws later and is served first.
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
    a->setLocalZOrder(2);
    // The new local z takes effect in the dispatch order only once the children are sorted again.
    scene->sortAllChildren();
    dispatch();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventDispatcherTest, WithoutARunningSceneNodeBoundListenersStayUnsortedUntilOneRuns) {
    kite::Director::getInstance()->setRunningScene(nullptr);
    Node* low = childOf(scene, 0);
    Node* high = childOf(scene, 1);
    bind(low, "low");
    bind(high, "high");
    dispatch();
    // With no running scene, node-bound listeners run in registration order, so low comes before
    // high despite its lower z.
    EXPECT_EQ(calls, (std::vector<std::string>{"low", "high"}));
    kite::Director::getInstance()->setRunningScene(scene);
    scene->sortAllChildren();
    dispatch();
    EXPECT_EQ(calls, (std::vector<std::string>{"high", "low"}));
}

// Each case must print something to stdout and leave the listener unregistered.
TEST_F(EventDispatcherTest, RefusalsAreLogLinesAndRegisterNothing) {
    struct Case {
        const char* what;
        std::function<void(EventListenerCustom*)> add;
    };
    Node* node = childOf(scene, 0);
    const Case cases[] = {
        {"fixed priority 0",
         [this](EventListenerCustom* l) { dispatcher->addEventListenerWithFixedPriority(l, 0); }},
        {"null node",
         [this](EventListenerCustom* l) {
             dispatcher->addEventListenerWithSceneGraphPriority(l, nullptr);
         }},
        {"null listener",
         [this](EventListenerCustom*) {
             // This case and the next ignore the recorder passed in, which therefore stays
             // unregistered, as checked below.
             dispatcher->addEventListenerWithFixedPriority(nullptr, 1);
         }},
        {"no callback",
         [this, node](EventListenerCustom*) {
             dispatcher->addEventListenerWithSceneGraphPriority(
                 EventListenerCustom::create("e", nullptr), node);
         }},
    };
    for (const Case& c : cases) {
        EventListenerCustom* listener = recorder(c.what);
        testing::internal::CaptureStdout();
        c.add(listener);
        EXPECT_NE(testing::internal::GetCapturedStdout(), "") << c.what;
        EXPECT_FALSE(listener->isRegistered()) << c.what;
    }
    dispatch();
    // None of the four recorders ran, so no refusal registered anything.
    EXPECT_TRUE(calls.empty());

    testing::internal::CaptureStdout();
    // A custom listener without a callback is refused with a log line and a null result.
    EXPECT_EQ(dispatcher->addCustomEventListener("e", nullptr), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout(), "");
}

TEST_F(EventDispatcherTest, RegisteringTwiceIsRefusedAndTheListenerRunsOnce) {
    EventListenerCustom* listener = recorder("once");
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    testing::internal::CaptureStdout();
    dispatcher->addEventListenerWithFixedPriority(listener, 2);
    dispatcher->addEventListenerWithSceneGraphPriority(listener, scene);
    EXPECT_NE(testing::internal::GetCapturedStdout(), "");
    // Both later attempts were refused, so the first priority stands.
    EXPECT_EQ(listener->getFixedPriority(), 1);
    dispatch();
    EXPECT_EQ(calls, (std::vector<std::string>{"once"}));
}

TEST_F(EventDispatcherTest, AListenerAddedInACallbackWaitsForTheNextEvent) {
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerCustom::create("e",
                                    [this](EventCustom*) {
                                        calls.push_back("adder");
                                        // calls holds only "adder" on the first dispatch, so
                                        // "late" is added once; on the second dispatch "late" has
                                        // already been pushed and the size is 2.
                                        if (calls.size() == 1) {
                                            dispatcher->addEventListenerWithFixedPriority(
                                                recorder("late"), -1);
                                        }
                                    }),
        1);
    dispatch();
    EXPECT_EQ(calls, (std::vector<std::string>{"adder"}));
    dispatch();
    // Added at −1, late runs ahead of adder at 1 from the second dispatch on.
    EXPECT_EQ(calls, (std::vector<std::string>{"late", "adder"}));
}

TEST_F(EventDispatcherTest, AListenerRemovedInACallbackIsSkippedButKeptUntilTheDispatchEnds) {
    EventListenerCustom* victim = recorder("victim");
    // Retained by the test so its count can be read after the dispatcher lets go.
    victim->retain();
    unsigned heldDuringDispatch = 0;
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerCustom::create("e",
                                    [&](EventCustom*) {
                                        calls.push_back("remover");
                                        dispatcher->removeEventListener(victim);
                                        // Recorded mid-dispatch: the removal has not yet dropped
                                        // the dispatcher's reference.
                                        heldDuringDispatch = victim->getReferenceCount();
                                    }),
        1);
    dispatcher->addEventListenerWithFixedPriority(victim, 2);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    // One reference from the test and one from the dispatcher, after the pool's is cleared.
    EXPECT_EQ(victim->getReferenceCount(), 2u);

    dispatch();
    EXPECT_EQ(calls, (std::vector<std::string>{"remover"}));
    EXPECT_EQ(heldDuringDispatch, 2u);
    // Once the dispatch ends, the deferred release leaves only the test's reference.
    EXPECT_EQ(victim->getReferenceCount(), 1u);
    EXPECT_FALSE(victim->isRegistered());
    victim->release();
}

TEST_F(EventDispatcherTest, RemovingEverythingInsideACallbackIsSafe) {
    for (int i = 1; i <= 3; ++i) {
        dispatcher->addEventListenerWithFixedPriority(
            EventListenerCustom::create("e",
                                        [this](EventCustom*) {
                                            calls.push_back("x");
                                            // The first listener, at priority 1, empties the
                                            // dispatcher, so those at 2 and 3 never run.
                                            dispatcher->removeAllEventListeners();
                                        }),
            i);
    }
    dispatch();
    EXPECT_EQ(calls.size(), 1u);
    dispatch();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventDispatcherTest, PausedAndDisabledListenersReceiveNothing) {
    EventListenerCustom* disabled = recorder("disabled");
    dispatcher->addEventListenerWithFixedPriority(disabled, 1);
    disabled->setEnabled(false);
    Node* sleeper = childOf(scene, 0);
    bind(sleeper, "paused");
    bind(childOf(scene, 0), "awake");
    dispatcher->pauseEventListenersForTarget(sleeper);
    dispatch();
    EXPECT_EQ(calls, (std::vector<std::string>{"awake"}));
    disabled->setEnabled(true);
    dispatcher->resumeEventListenersForTarget(sleeper);
    dispatch();
    // Node-bound listeners come first, with the later-added "awake" node before "paused"; the
    // fixed priority 1 listener runs after them.
    EXPECT_EQ(calls, (std::vector<std::string>{"awake", "paused", "disabled"}));
}

TEST_F(EventDispatcherTest, NodeBoundListenersFollowTheirNodesRunningPauseAndRemoval) {
    // Created outside the scene and retained so it survives the pool clear until the explicit
    // release.
    Node* node = Node::create();
    node->retain();
    EventListenerCustom* listener = recorder("node");
    listener->retain();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    dispatch();
    EXPECT_TRUE(calls.empty()) << "paused until the node runs";

    scene->addChild(node);
    dispatch();
    EXPECT_EQ(calls, (std::vector<std::string>{"node"}));

    node->pause();
    dispatch();
    EXPECT_TRUE(calls.empty());
    node->resume();

    // Leaving the scene makes the node exit, which pauses its listener again.
    node->removeFromParent();
    dispatch();
    EXPECT_TRUE(calls.empty()) << "an exited node pauses its listeners";

    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    // create's pool reference and this retain are the last two, since removeFromParent dropped the
    // parent's; clearing and releasing destroys the node.
    node->release();
    EXPECT_FALSE(listener->isRegistered()) << "destroying the node removes its listeners";
    EXPECT_EQ(listener->getAssociatedNode(), nullptr);
    dispatch();
    EXPECT_TRUE(calls.empty());
    listener->release();
}

TEST_F(EventDispatcherTest, RemovalForATargetCanTakeTheWholeSubtree) {
    Node* parent = childOf(scene, 0);
    Node* child = childOf(parent, 0);
    bind(parent, "parent");
    bind(child, "child");
    // false removes only parent's own listener and leaves the child's.
    dispatcher->removeEventListenersForTarget(parent, false);
    dispatch();
    EXPECT_EQ(calls, (std::vector<std::string>{"child"}));
    bind(parent, "parent");
    // true walks the subtree, so the child's listener goes too.
    dispatcher->removeEventListenersForTarget(parent, true);
    dispatch();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventDispatcherTest, StoppingTheEventEndsThePropagation) {
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerCustom::create("e",
                                    [this](EventCustom* event) {
                                        calls.push_back("stopper");
                                        // Stopping in the −1 listener keeps the +1 one from
                                        // running.
                                        event->stopPropagation();
                                    }),
        -1);
    dispatcher->addEventListenerWithFixedPriority(recorder("after"), 1);
    dispatch();
    EXPECT_EQ(calls, (std::vector<std::string>{"stopper"}));
}

TEST_F(EventDispatcherTest, CustomEventsGoByNameWithTheirUserData) {
    void* seen = nullptr;
    Node* seenTarget = scene;
    dispatcher->addCustomEventListener("succeefulUI", [&](EventCustom* event) {
        seen = event->getUserData();
        seenTarget = event->getCurrentTarget();
    });
    // Registered under a different name, so the "succeefulUI" dispatch must not reach it.
    dispatcher->addEventListenerWithFixedPriority(recorder("other", "failedUI"), 1);
    int data = 7;
    dispatcher->dispatchCustomEvent("succeefulUI", &data);
    EXPECT_EQ(seen, &data);
    // A null current target shows that addCustomEventListener gives a listener not bound to any
    // node.
    EXPECT_EQ(seenTarget, nullptr);
    EXPECT_TRUE(calls.empty());

    EventCustom shop("shopUI");
    // A custom event's listener ID is its own name.
    EXPECT_EQ(kite::getListenerID(&shop), "shopUI");
    EventTouch touches;
    EXPECT_EQ(kite::getListenerID(&touches), "");
}

TEST_F(EventDispatcherTest, NothingHappensWhileDisabled) {
    dispatcher->addEventListenerWithFixedPriority(recorder("x"), 1);
    dispatcher->setEnabled(false);
    dispatch();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventDispatcherTest, RemoveAllKeepsTheInternalCustomEvents) {
    // Listens on event_come_to_background, a name the test shows removeAllEventListeners keeps.
    dispatcher->addEventListenerWithFixedPriority(recorder("kept", "event_come_to_background"), 1);
    dispatcher->addEventListenerWithFixedPriority(recorder("gone"), 1);
    bind(childOf(scene, 0), "gone");
    dispatcher->removeAllEventListeners();
    dispatch();
    EXPECT_TRUE(calls.empty());
    dispatch("event_come_to_background");
    EXPECT_EQ(calls, (std::vector<std::string>{"kept"}));
}

TEST_F(EventDispatcherTest, KeyboardListenersCallOnlyTheCallbackOfThePress) {
    auto* listener = kite::EventListenerKeyboard::create();
    std::vector<std::string> keys;
    // Only the release callback is set; the press below must call nothing.
    listener->onKeyReleased = [&](kite::EventKeyboard::KeyCode code, Event*) {
        keys.push_back("released " + std::to_string(static_cast<int>(code)));
    };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    kite::EventKeyboard pressed(kite::EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher->dispatchEvent(&pressed);
    EXPECT_TRUE(keys.empty());
    kite::EventKeyboard released(kite::EventKeyboard::KeyCode::KEY_BACK, false);
    dispatcher->dispatchEvent(&released);
    // The expected text rests on KEY_BACK's integer value in the enum.
    EXPECT_EQ(keys, (std::vector<std::string>{"released 6"}));
}

TEST_F(EventDispatcherTest, AccelerationListenersReceiveTheEventsOwnSample) {
    const kite::Acceleration* seen = nullptr;
    double seenX = 0;
    dispatcher->addEventListenerWithFixedPriority(
        kite::EventListenerAcceleration::create([&](kite::Acceleration* acc, Event*) {
            seen = acc;
            seenX = acc->x;
        }),
        1);
    kite::Acceleration sample;
    sample.x = 0.5;
    kite::EventAcceleration event(sample);
    dispatcher->dispatchEvent(&event);
    // The callback gets a pointer to the event's own stored sample, not to the local sample.
    EXPECT_EQ(seen, event.getAcceleration());
    EXPECT_EQ(seenX, 0.5);
}

TEST_F(EventDispatcherTest, ANestedDispatchLeavesTheCleanUpToTheOutermost) {
    EventListenerCustom* inner = recorder("inner", "inner");
    inner->retain();
    dispatcher->addEventListenerWithFixedPriority(inner, 1);
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerCustom::create("e",
                                    [&](EventCustom*) {
                                        // Inner is removed, then "inner" is dispatched from inside
                                        // this callback, so it is skipped; "added" arrives only
                                        // after that nested dispatch.
                                        dispatcher->removeEventListener(inner);
                                        dispatcher->dispatchCustomEvent("inner");
                                        dispatcher->addEventListenerWithFixedPriority(
                                            recorder("added", "inner"), 1);
                                    }),
        1);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    dispatch();
    // The outer listener records nothing itself, and the nested dispatch reached no listener.
    EXPECT_TRUE(calls.empty());
    // The removed listener lingers in the list of "inner" until "inner" is dispatched at depth 1.
    EXPECT_EQ(inner->getReferenceCount(), 2u);
    dispatch("inner");
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
    EXPECT_EQ(inner->getReferenceCount(), 1u);
    inner->release();
}

// --- Touches ---------------------------------------------------------------------------------

class TouchDispatchTest : public EventDispatcherTest {
protected:
    void SetUp() override {
        EventDispatcherTest::SetUp();
        // The test owns this touch's single reference and releases it in TearDown.
        touch = new Touch();
        touch->setTouchInfo(0, 5, 5);
    }
    void TearDown() override {
        touch->release();
        EventDispatcherTest::TearDown();
    }

    // claims is what onTouchBegan returns, and a true return means the listener follows the touch;
    // swallows sets swallowing.
    EventListenerTouchOneByOne* oneByOne(const std::string& name, bool claims, bool swallows) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            calls.push_back(name + " began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { calls.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + " ended"); };
        listener->setSwallowTouches(swallows);
        return listener;
    }
    EventListenerTouchAllAtOnce* allAtOnce(const std::string& name) {
        auto* listener = EventListenerTouchAllAtOnce::create();
        auto record = [this, name](const char* what) {
            // Each callback logs the listener's name, the phase and how many touches it received.
            return [this, name, what](const std::vector<Touch*>& touches, Event*) {
                calls.push_back(name + " " + what + " " + std::to_string(touches.size()));
            };
        };
        listener->onTouchesBegan = record("began");
        listener->onTouchesMoved = record("moved");
        listener->onTouchesEnded = record("ended");
        return listener;
    }
    void send(EventTouch::EventCode code, std::vector<Touch*> touches = {}) {
        EventTouch event;
        event.setEventCode(code);
        // An empty list means the fixture's single touch.
        event.setTouches(touches.empty() ? std::vector<Touch*>{touch} : touches);
        dispatcher->dispatchEvent(&event);
    }

    Touch* touch = nullptr;
};

TEST_F(TouchDispatchTest, OnlyTheListenerThatClaimedATouchFollowsIt) {
    dispatcher->addEventListenerWithFixedPriority(oneByOne("refuser", false, false), 1);
    dispatcher->addEventListenerWithFixedPriority(oneByOne("claimer", true, false), 2);
    send(EventTouch::EventCode::BEGAN);
    send(EventTouch::EventCode::MOVED);
    send(EventTouch::EventCode::ENDED);
    // The refuser sees only the start; the claimer follows the moved and ended phases.
    EXPECT_EQ(calls, (std::vector<std::string>{"refuser began", "claimer began", "claimer moved",
                                               "claimer ended"}));
}

TEST_F(TouchDispatchTest, ASwallowedTouchReachesNoLaterListenerOfEitherKind) {
    dispatcher->addEventListenerWithFixedPriority(oneByOne("swallower", true, true), 1);
    dispatcher->addEventListenerWithFixedPriority(oneByOne("later", true, false), 2);
    dispatcher->addEventListenerWithFixedPriority(allAtOnce("all"), 3);
    Touch* other = new Touch();
    other->setTouchInfo(1, 9, 9);
    // Both touches go in one event, so the swallower's began runs once for each.
    send(EventTouch::EventCode::BEGAN, {touch, other});
    // The swallower claims both; only the working copy for all-at-once listeners shrinks.
    EXPECT_EQ(calls, (std::vector<std::string>{"swallower began", "swallower began"}));
    other->release();
}

TEST_F(TouchDispatchTest, WithoutSwallowingBothKindsSeeTheTouch) {
    dispatcher->addEventListenerWithFixedPriority(oneByOne("claimer", true, false), 1);
    dispatcher->addEventListenerWithFixedPriority(allAtOnce("all"), 1);
    send(EventTouch::EventCode::BEGAN);
    EXPECT_EQ(calls, (std::vector<std::string>{"claimer began", "all began 1"}));
}

TEST_F(TouchDispatchTest, SwallowingWithoutAllAtOnceListenersStillStopsLaterOneByOnes) {
    dispatcher->addEventListenerWithFixedPriority(oneByOne("swallower", true, true), 1);
    dispatcher->addEventListenerWithFixedPriority(oneByOne("later", true, false), 2);
    send(EventTouch::EventCode::BEGAN);
    send(EventTouch::EventCode::ENDED);
    EXPECT_EQ(calls, (std::vector<std::string>{"swallower began", "swallower ended"}));
}

TEST_F(TouchDispatchTest, AClaimedTouchFollowsItsListenerWhereverTheFingerGoes) {
    Node* button = childOf(scene, 0);
    dispatcher->addEventListenerWithSceneGraphPriority(oneByOne("button", true, true), button);
    send(EventTouch::EventCode::BEGAN);
    touch->setTouchInfo(0, 500, 500);
    send(EventTouch::EventCode::MOVED);
    send(EventTouch::EventCode::ENDED);
    EXPECT_EQ(calls, (std::vector<std::string>{"button began", "button moved", "button ended"}));
}

TEST_F(TouchDispatchTest, ClaimsHoldTheTouchUntilItEndsOrIsDropped) {
    auto* paused = oneByOne("paused", true, false);
    auto* active = oneByOne("active", true, false);
    Node* node = childOf(scene, 0);
    dispatcher->addEventListenerWithSceneGraphPriority(paused, node);
    dispatcher->addEventListenerWithFixedPriority(active, 1);
    send(EventTouch::EventCode::BEGAN);
    // One reference from the test plus one claim from each of the two claiming listeners.
    EXPECT_EQ(touch->getReferenceCount(), 3u);

    // The paused listener never sees the end, so only the drop frees its claim.
    dispatcher->pauseEventListenersForTarget(node);
    send(EventTouch::EventCode::ENDED);
    EXPECT_EQ(active->getClaimedTouches().size(), 0u);
    EXPECT_EQ(paused->getClaimedTouches().size(), 1u);
    // The drop below is made with the dispatcher off, and it still frees the claim.
    dispatcher->setEnabled(false);
    dispatcher->dropClaimedTouch(touch);
    EXPECT_EQ(paused->getClaimedTouches().size(), 0u);
    // Both claims are gone, leaving the test's reference.
    EXPECT_EQ(touch->getReferenceCount(), 1u);
}

TEST_F(TouchDispatchTest, AListenerRemovedDuringBeganNeitherClaimsNorSwallows) {
    auto* quitter = EventListenerTouchOneByOne::create();
    quitter->setSwallowTouches(true);
    quitter->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("quitter began");
        // Removing itself inside began cancels both its claim and its swallow, so "next" still
        // receives the touch.
        dispatcher->removeEventListener(quitter);
        return true;
    };
    dispatcher->addEventListenerWithFixedPriority(quitter, 1);
    dispatcher->addEventListenerWithFixedPriority(oneByOne("next", true, false), 2);
    send(EventTouch::EventCode::BEGAN);
    EXPECT_EQ(calls, (std::vector<std::string>{"quitter began", "next began"}));
    EXPECT_TRUE(quitter->getClaimedTouches().empty());
}

TEST_F(TouchDispatchTest, StoppingATouchEventCleansUpAtOnceAndEndsTheDispatch) {
    auto* stopper = EventListenerTouchOneByOne::create();
    EventListenerTouchOneByOne* gone = oneByOne("gone", true, false);
    stopper->onTouchBegan = [&](Touch*, Event* event) {
        calls.push_back("stopper began");
        dispatcher->removeEventListener(gone);
        event->stopPropagation();
        return false;
    };
    dispatcher->addEventListenerWithFixedPriority(stopper, 1);
    dispatcher->addEventListenerWithFixedPriority(gone, 2);
    // An all-at-once listener at priority 1 that the stop must also keep silent.
    dispatcher->addEventListenerWithFixedPriority(allAtOnce("all"), 1);
    send(EventTouch::EventCode::BEGAN);
    // Stopping propagation ends the dispatch for the later one-by-one and the all-at-once listener
    // alike.
    EXPECT_EQ(calls, (std::vector<std::string>{"stopper began"}));
    // Only the autorelease pool holds it now: the stop itself cleaned up.
    EXPECT_EQ(gone->getReferenceCount(), 1u);
}

TEST_F(TouchDispatchTest, ACloneHoldsItsOwnClaimsOnTheTouches) {
    EventListenerTouchOneByOne* original = oneByOne("original", true, true);
    dispatcher->addEventListenerWithFixedPriority(original, 1);
    send(EventTouch::EventCode::BEGAN);
    // The clone copies the claim and the swallow setting; the count of 3 is the test's, the
    // original's claim and the clone's claim.
    EventListenerTouchOneByOne* copy = original->clone();
    EXPECT_EQ(copy->getClaimedTouches(), std::vector<Touch*>{touch});
    EXPECT_TRUE(copy->isSwallowTouches());
    EXPECT_EQ(touch->getReferenceCount(), 3u);

    send(EventTouch::EventCode::ENDED);
    // The end frees the original's claim; the clone, never registered, keeps its own claim.
    EXPECT_EQ(touch->getReferenceCount(), 2u);
    // The copy lets go of its claim when it goes.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(touch->getReferenceCount(), 1u);
}

}  // namespace
