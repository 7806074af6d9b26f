/*
 * Checks the starting state, the availability rules and cloning of the five event listener kinds,
 * and how a touch records its start, previous and current points. The tests make listeners with
 * each kind's create factory and never release them, and TearDown destroys the pool manager after
 * each test. The clone tests compare a copy against its source to show which settings carry over
 * and which fall back to the defaults the first test checks.
 */
#include "kite/base/EventListenerAcceleration.h"
#include "kite/base/EventListenerCustom.h"
#include "kite/base/EventListenerKeyboard.h"
#include "kite/base/EventListenerTouchAllAtOnce.h"
#include "kite/base/EventListenerTouchOneByOne.h"
#include "kite/base/PoolManager.h"
#include "kite/base/Touch.h"

#include <gtest/gtest.h>

namespace {

using kite::EventListener;

class EventListenerTest : public ::testing::Test {
protected:
    // Destroying the pool manager releases whatever the test left in the pool, and the next test
    // gets a fresh manager.
    void TearDown() override { kite::PoolManager::destroyInstance(); }
};

TEST_F(EventListenerTest, ListenersStartUnregisteredPausedAndEnabledUnderTheirIdentifier) {
    // One row per listener kind: the object made, the type it must report and the identifier it
    // must carry. A custom listener uses the name given to create as its identifier, while the
    // other kinds use a fixed one.
    struct Case {
        EventListener* listener;
        EventListener::Type type;
        const char* id;
    };
    const Case cases[] = {
        {kite::EventListenerTouchOneByOne::create(), EventListener::Type::TOUCH_ONE_BY_ONE,
         "__kt_touch_one_by_one"},
        {kite::EventListenerTouchAllAtOnce::create(), EventListener::Type::TOUCH_ALL_AT_ONCE,
         "__kt_touch_all_at_once"},
        {kite::EventListenerKeyboard::create(), EventListener::Type::KEYBOARD, "__kt_keyboard"},
        {kite::EventListenerAcceleration::create(nullptr), EventListener::Type::ACCELERATION,
         "__kt_acceleration"},
        {kite::EventListenerCustom::create("shopUI", [](kite::EventCustom*) {}),
         EventListener::Type::CUSTOM, "shopUI"},
    };
    // ASSERT_NE inside the loop returns from the whole test at the first null listener, so the
    // checks below never dereference null.
    for (const Case& c : cases) {
        ASSERT_NE(c.listener, nullptr) << c.id;
        EXPECT_EQ(c.listener->getType(), c.type) << c.id;
        EXPECT_EQ(c.listener->getListenerID(), c.id);
        EXPECT_FALSE(c.listener->isRegistered()) << c.id;
        // A new listener is paused and unregistered, yet already enabled.
        EXPECT_TRUE(c.listener->isPaused()) << c.id;
        EXPECT_TRUE(c.listener->isEnabled()) << c.id;
        EXPECT_EQ(c.listener->getAssociatedNode(), nullptr) << c.id;
    }
}

// onTouchEnded alone leaves a one-by-one listener unavailable, and only onTouchBegan makes it
// available. A single callback such as onTouchesCancelled or onKeyReleased is enough for the
// all-at-once and keyboard kinds. Acceleration is available even with a null callback, but a
// custom listener needs a non-null one.
TEST_F(EventListenerTest, AvailabilityFollowsTheCallbacksEachKindNeeds) {
    auto* oneByOne = kite::EventListenerTouchOneByOne::create();
    oneByOne->onTouchEnded = [](kite::Touch*, kite::Event*) {};
    EXPECT_FALSE(oneByOne->checkAvailable());
    oneByOne->onTouchBegan = [](kite::Touch*, kite::Event*) { return true; };
    EXPECT_TRUE(oneByOne->checkAvailable());

    auto* allAtOnce = kite::EventListenerTouchAllAtOnce::create();
    EXPECT_FALSE(allAtOnce->checkAvailable());
    allAtOnce->onTouchesCancelled = [](const std::vector<kite::Touch*>&, kite::Event*) {};
    EXPECT_TRUE(allAtOnce->checkAvailable());

    auto* keyboard = kite::EventListenerKeyboard::create();
    EXPECT_FALSE(keyboard->checkAvailable());
    keyboard->onKeyReleased = [](kite::EventKeyboard::KeyCode, kite::Event*) {};
    EXPECT_TRUE(keyboard->checkAvailable());

    EXPECT_TRUE(kite::EventListenerAcceleration::create(nullptr)->checkAvailable());
    EXPECT_FALSE(kite::EventListenerCustom::create("failedUI", nullptr)->checkAvailable());
    EXPECT_TRUE(
        kite::EventListenerCustom::create("failedUI", [](kite::EventCustom*) {})->checkAvailable());
}

// The copy keeps the callback and the swallow flag, but it comes back enabled although the
// original was disabled, and it is paused and unregistered like a new listener.
TEST_F(EventListenerTest, CloneCopiesCallbacksAndSwallowButNotRegistration) {
    auto* touch = new kite::Touch();
    int began = 0;
    auto* original = kite::EventListenerTouchOneByOne::create();
    // The callback captures began by reference, so calling the copy's version still bumps this
    // counter. Its return value is always true.
    original->onTouchBegan = [&began](kite::Touch*, kite::Event*) { return ++began > 0; };
    original->setSwallowTouches(true);
    original->setEnabled(false);

    auto* copy = original->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_TRUE(copy->isSwallowTouches());
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_TRUE(copy->isPaused());
    EXPECT_FALSE(copy->isRegistered());
    ASSERT_TRUE(copy->onTouchBegan);
    // The event is passed as null, and the callback ignores both of its arguments.
    copy->onTouchBegan(touch, nullptr);
    EXPECT_EQ(began, 1);
    // Drops the reference that new gave the touch.
    touch->release();
}

// Custom, keyboard and all-at-once clones keep their identifier and stay available, because the
// callback each one needs is copied with it.
TEST_F(EventListenerTest, ClonesOfTheOtherKindsKeepTheirIdentifierAndAvailability) {
    auto* custom = kite::EventListenerCustom::create("alertUI", [](kite::EventCustom*) {});
    EventListener* customCopy = custom->clone();
    EXPECT_EQ(customCopy->getListenerID(), "alertUI");
    EXPECT_TRUE(customCopy->checkAvailable());

    auto* keyboard = kite::EventListenerKeyboard::create();
    keyboard->onKeyPressed = [](kite::EventKeyboard::KeyCode, kite::Event*) {};
    EXPECT_TRUE(keyboard->clone()->checkAvailable());

    auto* allAtOnce = kite::EventListenerTouchAllAtOnce::create();
    allAtOnce->onTouchesMoved = [](const std::vector<kite::Touch*>&, kite::Event*) {};
    EXPECT_TRUE(allAtOnce->clone()->checkAvailable());
}

// Sets (10,20) three times over on the first call. Moving to (15,25) shifts (10,20) into previous,
// and moving to (30,40) shifts (15,25) there, while start stays at (10,20) throughout.
TEST(TouchTest, FirstUpdateSetsAllThreePointsAndLaterOnesShiftThePrevious) {
    kite::Touch touch;
    touch.setTouchInfo(3, 10, 20);
    EXPECT_EQ(touch.getId(), 3);
    EXPECT_EQ(touch.getLocationInView(), kite::Vec2(10, 20));
    EXPECT_EQ(touch.getPreviousLocationInView(), kite::Vec2(10, 20));
    EXPECT_EQ(touch.getStartLocationInView(), kite::Vec2(10, 20));

    touch.setTouchInfo(3, 15, 25);
    EXPECT_EQ(touch.getLocationInView(), kite::Vec2(15, 25));
    EXPECT_EQ(touch.getPreviousLocationInView(), kite::Vec2(10, 20));
    EXPECT_EQ(touch.getStartLocationInView(), kite::Vec2(10, 20));

    touch.setTouchInfo(3, 30, 40);
    EXPECT_EQ(touch.getPreviousLocationInView(), kite::Vec2(15, 25));
    EXPECT_EQ(touch.getStartLocationInView(), kite::Vec2(10, 20));
}

}  // namespace
