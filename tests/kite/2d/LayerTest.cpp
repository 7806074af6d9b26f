/*
 * Tests how a layer routes touch, keyboard and accelerometer events to its handlers. JournalLayer
 * writes each handler call, prefixed by its label, into a shared journal. The fixture runs a
 * scene, and tap() sends one touch through began, moved and ended straight to the director's
 * dispatcher. Tests then compare the journal with the expected order of calls. Touches made with
 * new are kept and released in TearDown.
 */
#include "kite/2d/Layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kite/base/Acceleration.h"
#include "kite/base/EventAcceleration.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventKeyboard.h"
#include "kite/base/EventTouch.h"
#include "kite/base/Touch.h"
#include "tests/kite/2d/SceneTestSupport.h"

namespace {

using kite::Event;
using kite::EventTouch;
using kite::Touch;
using kite_test::Journal;

// A layer that writes every handler call into a journal and claims touches when told to.
class JournalLayer : public kite::Layer {
public:
    // Runs init before handing the layer to the autorelease pool.
    static JournalLayer* create(Journal* journal, const std::string& label) {
        auto* layer = new JournalLayer(journal, label);
        layer->init();
        layer->autorelease();
        return layer;
    }

    // Records the touch id and answers with claims. In one-by-one mode a false answer means this
    // layer hears no moved or ended for that touch, as the not-claimed case shows.
    bool onTouchBegan(Touch* touch, Event*) override {
        record("began " + std::to_string(touch->getId()));
        return claims;
    }
    // No onTouchesMoved override exists, so in all-at-once mode a move is never recorded.
    void onTouchMoved(Touch*, Event*) override { record("moved"); }
    void onTouchEnded(Touch*, Event*) override { record("ended"); }
    void onTouchCancelled(Touch*, Event*) override { record("cancelled"); }
    void onTouchesBegan(const std::vector<Touch*>& touches, Event*) override {
        record("touches began " + std::to_string(touches.size()));
    }
    void onTouchesEnded(const std::vector<Touch*>& touches, Event*) override {
        record("touches ended " + std::to_string(touches.size()));
    }
    void onKeyPressed(kite::EventKeyboard::KeyCode code, Event*) override {
        record("pressed " + std::to_string(static_cast<int>(code)));
    }
    void onKeyReleased(kite::EventKeyboard::KeyCode code, Event*) override {
        record("released " + std::to_string(static_cast<int>(code)));
    }
    void onAcceleration(kite::Acceleration* acceleration, Event*) override {
        record("acceleration " + std::to_string(static_cast<int>(acceleration->x)));
    }

    bool claims = true;

private:
    JournalLayer(Journal* journal, std::string label)
        : _journal(journal), _label(std::move(label)) {}
    // Entries read "label what", for example "a began 0".
    void record(const std::string& what) { _journal->push_back(_label + " " + what); }

    Journal* _journal;
    std::string _label;
};

// Layers in a running scene; events go straight to the director's dispatcher.
class LayerTest : public kite_test::DirectorFixture {
protected:
    // The scene must be running before layers are added, so that their listeners can hear events.
    void SetUp() override {
        director()->getEventDispatcher()->setEnabled(true);
        running = kite::Scene::create();
        director()->runWithScene(running);
        frame();
    }
    void TearDown() override {
        // Frees the touches made with new by tap() and by the older-handlers test.
        for (Touch* touch : touches) {
            touch->release();
        }
        DirectorFixture::TearDown();
    }

    // A higher z puts the layer on top, and the top layer hears one-by-one touches first.
    JournalLayer* layer(const std::string& label, int z = 0) {
        JournalLayer* made = JournalLayer::create(&journal, label);
        running->addChild(made, z);
        return made;
    }
    // One touch through a whole gesture: began, moved, ended.
    void tap() {
        auto* touch = new Touch();
        // Touch id 0 at (10, 20); the same touch object is sent in all three events.
        touch->setTouchInfo(0, 10, 20);
        touches.push_back(touch);
        for (EventTouch::EventCode code :
             {EventTouch::EventCode::BEGAN, EventTouch::EventCode::MOVED,
              EventTouch::EventCode::ENDED}) {
            EventTouch event;
            event.setEventCode(code);
            event.setTouches({touch});
            director()->getEventDispatcher()->dispatchEvent(&event);
        }
    }

    kite::Scene* running = nullptr;
    std::vector<Touch*> touches;
};

TEST_F(LayerTest, TouchesStayAwayUntilSwitchedOnAndAllAtOnceIsTheDefault) {
    JournalLayer* a = layer("a");
    tap();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(a->getTouchMode(), Touch::DispatchMode::ALL_AT_ONCE);
    EXPECT_TRUE(a->isSwallowsTouches());

    a->setTouchEnabled(true);
    // Switching on twice must leave one listener, since the journal shows each call once.
    a->setTouchEnabled(true);
    tap();
    EXPECT_EQ(journal, (Journal{"a touches began 1", "a touches ended 1"}));

    journal.clear();
    a->setTouchEnabled(false);
    tap();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(a->isTouchEnabled());
}

TEST_F(LayerTest, ChangingTheModeWhileOnReplacesTheListener) {
    JournalLayer* a = layer("a");
    a->setTouchEnabled(true);
    // The mode changes after touches are on, and the one-by-one handlers hear the tap.
    a->setTouchMode(Touch::DispatchMode::ONE_BY_ONE);
    tap();
    EXPECT_EQ(journal, (Journal{"a began 0", "a moved", "a ended"}));
}

TEST_F(LayerTest, AClaimingLayerOnTopSwallowsWhatItClaims) {
    struct Case {
        const char* name;
        bool topClaims;
        bool topSwallows;
        Journal expected;
    };
    // With a claimed and swallowed touch, bottom hears nothing. With a claimed touch that is not
    // swallowed, both layers hear every phase, top first. With an unclaimed touch, top hears only
    // began and bottom takes the rest.
    const Case cases[] = {
        {"claimed and swallowed", true, true, {"top began 0", "top moved", "top ended"}},
        {"claimed, not swallowed",
         true,
         false,
         {"top began 0", "bottom began 0", "top moved", "bottom moved", "top ended",
          "bottom ended"}},
        {"not claimed",
         false,
         true,
         {"top began 0", "bottom began 0", "bottom moved", "bottom ended"}},
    };
    for (const Case& c : cases) {
        // Clears the previous case's layers so that only the two new ones are heard.
        running->removeAllChildren();
        JournalLayer* bottom = layer("bottom", 0);
        JournalLayer* top = layer("top", 1);
        for (JournalLayer* each : {bottom, top}) {
            each->setTouchMode(Touch::DispatchMode::ONE_BY_ONE);
            each->setTouchEnabled(true);
        }
        top->claims = c.topClaims;
        top->setSwallowsTouches(c.topSwallows);
        journal.clear();
        tap();
        EXPECT_EQ(journal, c.expected) << c.name;
    }
}

TEST_F(LayerTest, ALayerThatIsNotRunningHearsNothing) {
    // This layer is never added to the running scene, so its listeners must stay silent.
    JournalLayer* a = JournalLayer::create(&journal, "a");
    a->setTouchEnabled(true);
    a->setKeyboardEnabled(true);
    tap();
    kite::EventKeyboard key(kite::EventKeyboard::KeyCode::KEY_BACK, true);
    director()->getEventDispatcher()->dispatchEvent(&key);
    EXPECT_TRUE(journal.empty());
}

TEST_F(LayerTest, KeysAndTheAccelerometerReachTheirHandlersWhileSwitchedOn) {
    JournalLayer* a = layer("a");
    // setKeypadEnabled switches the keyboard on, as isKeyboardEnabled then reports.
    a->setKeypadEnabled(true);
    EXPECT_TRUE(a->isKeyboardEnabled());
    a->setAccelerometerEnabled(true);
    kite::EventKeyboard pressed(kite::EventKeyboard::KeyCode::KEY_BACK, true);
    kite::EventKeyboard released(kite::EventKeyboard::KeyCode::KEY_BACK, false);
    kite::Acceleration sample;
    sample.x = 3;
    kite::EventAcceleration moved(sample);
    kite::EventDispatcher* dispatcher = director()->getEventDispatcher();
    for (Event* event : std::vector<Event*>{&pressed, &released, &moved}) {
        dispatcher->dispatchEvent(event);
    }
    // Key codes are recorded as their int value, and the acceleration as sample.x cut to an int.
    EXPECT_EQ(journal, (Journal{"a pressed 6", "a released 6", "a acceleration 3"}));

    journal.clear();
    a->setKeyboardEnabled(false);
    a->setAccelerometerEnabled(false);
    for (Event* event : std::vector<Event*>{&pressed, &moved}) {
        dispatcher->dispatchEvent(event);
    }
    EXPECT_TRUE(journal.empty());
}

TEST_F(LayerTest, TheDefaultOneByOneLayerClaimsAndSwallows) {
    // A plain Layer's onTouchBegan claims, and it swallows by default, so it takes the touch
    // before the bottom layer's listener.
    kite::Layer* top = kite::Layer::create();
    running->addChild(top, 1);
    top->setTouchMode(Touch::DispatchMode::ONE_BY_ONE);
    top->setTouchEnabled(true);
    JournalLayer* bottom = layer("bottom", 0);
    bottom->setTouchEnabled(true);
    bottom->setTouchMode(Touch::DispatchMode::ONE_BY_ONE);
    // The drawing order that touches follow is settled by a frame's visit.
    frame();
    tap();
    EXPECT_TRUE(journal.empty());
}

// The older handler names: nothing calls them and none of them switches a listener on.
TEST_F(LayerTest, TheOlderHandlersDeclineAndSwitchNothingOn) {
    // The older handlers are called directly, with null events.
    kite::Layer* old = kite::Layer::create();
    running->addChild(old);
    auto* touch = new Touch();
    touches.push_back(touch);
    EXPECT_FALSE(old->ktTouchBegan(touch, nullptr));
    old->ktTouchMoved(touch, nullptr);
    old->ktTouchEnded(touch, nullptr);
    old->ktTouchCancelled(touch, nullptr);
    for (auto handler : {&kite::Layer::ktTouchesBegan, &kite::Layer::ktTouchesMoved,
                         &kite::Layer::ktTouchesEnded, &kite::Layer::ktTouchesCancelled}) {
        (old->*handler)({touch}, nullptr);
    }
    old->didAccelerate(nullptr);
    old->registerWithTouchDispatcher();
    old->keyPressed(6);
    old->keyReleased(6);
    old->keyBackClicked();
    old->keyMenuClicked();
    // None of the calls switches on touch, keyboard or accelerometer.
    EXPECT_FALSE(old->isTouchEnabled());
    EXPECT_FALSE(old->isKeyboardEnabled());
    EXPECT_FALSE(old->isAccelerometerEnabled());
    // The current handler still claims by default.
    EXPECT_TRUE(old->onTouchBegan(touch, nullptr));
}

}  // namespace
