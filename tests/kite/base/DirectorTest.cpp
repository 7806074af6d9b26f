/*
 * Tests the director singleton. They check that it is one DisplayLinkDirector holding a scheduler
 * and an action manager, and that the action manager advances before a system-priority update
 * within one scheduler tick. They also check that purging yields a new director whose scheduler
 * has none of the old schedules, and that reset drops both updates and actions. The fixture's
 * TearDown calls kite_test::resetEngine so that no director state carries over between tests.
 */
#include "kite/base/Director.h"

#include "kite/2d/ActionInterval.h"
#include "kite/2d/ActionManager.h"
#include "kite/2d/Node.h"
#include "kite/base/DisplayLinkDirector.h"
#include "kite/base/Scheduler.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kite::Director;
using Log = std::vector<std::string>;

// An interval action that logs "action" each time it is updated; the 10-second duration means a
// single 0.1-second tick cannot complete it.
class Stepper : public kite::ActionInterval {
public:
    explicit Stepper(Log* log) : _log(log) { initWithDuration(10.0f); }
    void update(float) override { _log->push_back("action"); }

private:
    Log* _log;
};

// A Ref with an update(float) method so the scheduler's scheduleUpdate can target it; it lives on
// the stack, so each test unschedules, purges or resets before it goes out of scope.
class Updater : public kite::Ref {
public:
    explicit Updater(Log* log) : _log(log) {}
    void update(float) { _log->push_back("update"); }

private:
    Log* _log;
};

class DirectorTest : public ::testing::Test {
protected:
    void TearDown() override { kite_test::resetEngine(); }

    Log log;
};

TEST_F(DirectorTest, IsOneDisplayLinkDirectorOwningTheSchedulerAndTheActionManager) {
    Director* director = Director::getInstance();
    EXPECT_EQ(Director::getInstance(), director);
    EXPECT_NE(dynamic_cast<kite::DisplayLinkDirector*>(director), nullptr);
    ASSERT_NE(director->getScheduler(), nullptr);
    ASSERT_NE(director->getActionManager(), nullptr);
}

TEST_F(DirectorTest, ActionsAdvanceBeforeEveryOtherUpdateOfTheFrame) {
    Director* director = Director::getInstance();
    kite::Scheduler* scheduler = director->getScheduler();
    Updater first(&log);
    // Even at system priority this update is logged after the action, which is the ordering the
    // test pins down.
    scheduler->scheduleUpdate(&first, kite::Scheduler::PRIORITY_SYSTEM, false);

    kite::Node* node = kite::Node::create();
    auto* action = new Stepper(&log);
    director->getActionManager()->addAction(action, node, false);
    // Drops the reference taken by new; the action still runs on the next tick, so the manager's
    // hold is what keeps it alive.
    action->release();

    scheduler->update(0.1f);
    EXPECT_EQ(log, (Log{"action", "update"}));
    scheduler->unscheduleUpdate(&first);
    node->cleanup();  // the node and the manager hold each other while it has actions
}

TEST_F(DirectorTest, PurgingFreesTheDirectorAndTheNextOneStartsAfresh) {
    Director* director = Director::getInstance();
    // Object ids are compared rather than pointers, since a new director may be allocated at the
    // freed address.
    const auto id = director->getObjectId();
    Updater updater(&log);
    director->getScheduler()->scheduleUpdate(&updater, 0, false);

    director->purgeDirector();
    Director* next = Director::getInstance();
    EXPECT_NE(next->getObjectId(), id);
    next->getScheduler()->update(0.1f);
    // The updater scheduled on the purged director's scheduler is not carried into the new one, so
    // the tick logs nothing.
    EXPECT_TRUE(log.empty());
}

TEST_F(DirectorTest, ResetUnschedulesEverything) {
    Director* director = Director::getInstance();
    Updater updater(&log);
    director->getScheduler()->scheduleUpdate(&updater, 0, false);
    kite::Node* node = kite::Node::create();
    auto* action = new Stepper(&log);
    director->getActionManager()->addAction(action, node, false);
    action->release();

    director->reset();
    director->getScheduler()->update(0.1f);
    // Neither the updater nor the action is logged, so reset cleared the scheduler and the action
    // manager alike.
    EXPECT_TRUE(log.empty());
    node->cleanup();
}

}  // namespace
