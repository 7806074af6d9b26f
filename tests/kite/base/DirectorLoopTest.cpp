/*
 * Drives a director frame by frame, with no view and a test clock, and records into a journal what
 * happens in each frame. The journal holds scheduler updates, scene lifecycle calls, draws and the
 * director's custom events, so tests can check their order. Scene changes asked for between frames
 * take effect at the next frame. The tests cover the rules for delta time and how pause, stop and
 * animation intervals affect frames. They also cover the timing of push, pop and replace, refusals
 * that only log, tear-down by end(), and the console's log forwarding.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/Clock.h"
#include "kite/2d/ActionInterval.h"
#include "kite/2d/AnimationCache.h"
#include "kite/2d/SpriteFrameCache.h"
#include "kite/base/Console.h"
#include "kite/base/Director.h"
#include "kite/base/DisplayLinkDirector.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/Log.h"
#include "kite/base/Scheduler.h"
#include "tests/kite/2d/NodeTestSupport.h"
#include "tests/kite/2d/SceneTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using kite::Director;
using kite_test::Journal;
using kite_test::JournalNode;

// A director without a view: its dispatcher is switched on by hand, and the host clock is the
// test's, starting at 1000 s.
class DirectorLoopTest : public kite_test::DirectorFixture {
protected:
    void SetUp() override {
        // A fixed start of 1000 s lets each test predict delta times from the clock moves it
        // makes.
        host::Clock::setForTest({1000, 0});
        director()->getEventDispatcher()->setEnabled(true);
    }

    void listen(const char* eventName) {
        director()->getEventDispatcher()->addCustomEventListener(
            eventName, [this, eventName](kite::EventCustom*) { journal.push_back(eventName); });
    }
    void recordUpdates() {
        // Adds "update" for each frame in which the scheduler ticks, so a frame without it shows
        // that the scheduler did not run.
        director()->getScheduler()->schedulePerFrame([this](float) { journal.push_back("update"); },
                                                     this, 0, false);
    }
    // Runs a scene of one journal node and clears the journal after its first frame.
    void runScene(const std::string& label) {
        kite_test::JournalScene* s = scene(label);
        s->addChild(JournalNode::create(&journal, label + ".node"));
        director()->runWithScene(s);
        // The first frame makes the enter calls. Clearing the journal afterwards leaves later
        // expectations with only what follows.
        frame();
        journal.clear();
    }
    static float frameAfter(double seconds) {
        // The clock moves before the frame, so the result is the gap since the previous frame's
        // reading unless a rule sets it to zero.
        host::Clock::advanceForTest(seconds);
        frame();
        return director()->getDeltaTime();
    }
};

TEST_F(DirectorLoopTest, AFrameUpdatesSwitchesDrawsAndAnnouncesInOrder) {
    for (const char* name :
         {Director::EVENT_AFTER_UPDATE, Director::EVENT_AFTER_VISIT, Director::EVENT_AFTER_DRAW}) {
        listen(name);
    }
    recordUpdates();
    kite_test::JournalScene* a = scene("A");
    a->addChild(JournalNode::create(&journal, "n"));
    director()->runWithScene(a);
    frame();
    // Within one frame the order is: the scheduler update, the after-update event, the scene
    // switch (the scene enters before its child), the draw, then after-visit and after-draw.
    EXPECT_EQ(journal,
              (Journal{"update", "director_after_update", "A enter", "n enter", "A enterDone",
                       "n enterDone", "n draw", "director_after_visit", "director_after_draw"}));
    EXPECT_EQ(director()->getTotalFrames(), 1u);
}

TEST_F(DirectorLoopTest, APausedFrameDrawsAndSwitchesButNeitherUpdatesNorAnnouncesTheUpdate) {
    listen(Director::EVENT_AFTER_UPDATE);
    listen(Director::EVENT_AFTER_DRAW);
    recordUpdates();
    runScene("A");
    director()->pause();
    director()->replaceScene(scene("B"));
    frame();
    // While paused there is no update and no after-update event. The pending replacement still
    // happens: A exits and cleans up (the scene before its node at each step) and is released
    // before B enters.
    EXPECT_EQ(journal, (Journal{"A exitStart", "A.node exitStart", "A exit", "A.node exit",
                                "A cleanup", "A.node cleanup", "A gone", "B enter", "B enterDone",
                                "director_after_draw"}));
    journal.clear();
    director()->resume();
    frame();
    EXPECT_EQ(journal, (Journal{"update", "director_after_update", "director_after_draw"}));
}

TEST_F(DirectorLoopTest, DeltaTimeIsZeroAfterAStartOrAResumeAndTheClockOtherwise) {
    runScene("A");
    // The clock goes from 1000 to 1000.25, so the delta is 0.25.
    EXPECT_EQ(frameAfter(0.25), 0.25f);
    // Pausing sets a new interval, which restarts the animation.
    director()->pause();
    // Pausing sets the interval to 0.25 s. That restarts the animation, so the next frame reports
    // 0 and the one after reports the real 0.5.
    EXPECT_EQ(frameAfter(0.5), 0.0f);
    EXPECT_EQ(frameAfter(0.5), 0.5f);
    director()->resume();
    EXPECT_EQ(frameAfter(0.5), 0.0f);
    EXPECT_FLOAT_EQ(frameAfter(0.125), 0.125f);
    director()->stopAnimation();
    director()->startAnimation();
    EXPECT_EQ(frameAfter(0.5), 0.0f);
    director()->setAnimationInterval(1.0 / 30);
    // Any change of interval restarts the animation, even when nothing is paused.
    EXPECT_EQ(frameAfter(0.5), 0.0f);
}

TEST_F(DirectorLoopTest, TheFirstFrameAfterRunWithSceneHasZeroDeltaTime) {
    host::Clock::advanceForTest(3);
    director()->runWithScene(scene("A"));
    // The clock moved 5 s in total since the fixture set it, yet the first frame of the new scene
    // reports 0.
    EXPECT_EQ(frameAfter(2), 0.0f);
}

TEST_F(DirectorLoopTest, DeltaTimeKeepsItsMicrosecondsLongAfterTheClocksStart) {
    host::Clock::setForTest({1000000000, 999990});
    director()->runWithScene(scene("A"));
    frame();
    // From 1000000000.999990 to 1000000001.016656 is 0.016666 s. This holds only if the readings
    // are subtracted before narrowing to float, since a float near 1e9 moves in steps of 64.
    host::Clock::setForTest({1000000001, 16656});
    frame();
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 0.016666f);
}

TEST_F(DirectorLoopTest, AnUnreadableOrBackwardClockGivesZeroAndNoUpperClamp) {
    runScene("A");
    host::Clock::setUnreadableForTest();
    // When the clock cannot be read, the frame reports 0.
    frame();
    EXPECT_EQ(director()->getDeltaTime(), 0.0f);
    // Measured from the last good reading.
    host::Clock::setForTest({1010, 0});
    // Measured from 1000, the last good reading: 1010 - 1000 = 10. A long gap is not capped.
    frame();
    EXPECT_EQ(director()->getDeltaTime(), 10.0f);
    host::Clock::setForTest({1005, 0});
    // A clock that went back, from 1010 to 1005, gives 0 rather than a negative delta.
    frame();
    EXPECT_EQ(director()->getDeltaTime(), 0.0f);
}

TEST_F(DirectorLoopTest, PauseRunsAtFourFramesASecondAndResumeRestoresTheIntervalBeforeTheFirst) {
    director()->setAnimationInterval(1.0 / 30);
    // Pausing saves 1/30 and switches to 0.25 s, which is four frames a second.
    director()->pause();
    EXPECT_TRUE(director()->isPaused());
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 0.25);
    // A second pause must not overwrite the saved 1/30 with 0.25, so resume() still restores 1/30.
    director()->pause();
    director()->resume();
    EXPECT_FALSE(director()->isPaused());
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30);
    // Resuming while not paused leaves the interval unchanged.
    director()->resume();
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30);
}

TEST_F(DirectorLoopTest, WhilePausedActionsAndTimersStandStill) {
    runScene("A");
    kite::Node* node = director()->getRunningScene()->getChildren().at(1);
    int ticks = 0;
    director()->getScheduler()->schedulePerFrame([&ticks](float) { ++ticks; }, node, 0, false);
    director()->pause();
    frameAfter(1);
    frameAfter(1);
    // Two seconds pass while paused, yet the timer on the scene's node never ticks. After the
    // resume one frame gives exactly one tick.
    EXPECT_EQ(ticks, 0);
    director()->resume();
    frameAfter(1);
    EXPECT_EQ(ticks, 1);
}

TEST_F(DirectorLoopTest, AStoppedAnimationDrawsNothingUntilItStartsAgain) {
    runScene("A");
    director()->stopAnimation();
    frame();
    EXPECT_TRUE(journal.empty());
    // The stopped frame draws nothing and does not count: the total stays at the one frame made by
    // runScene.
    EXPECT_EQ(director()->getTotalFrames(), 1u);
    director()->startAnimation();
    frame();
    EXPECT_EQ(journal, (Journal{"A.node draw"}));
}

// --- The scene stack ------------------------------------------------------------------------

TEST_F(DirectorLoopTest, PushPopAndReplaceExitAndEnterBetweenFrames) {
    kite_test::JournalScene* a = scene("A");
    director()->runWithScene(a);
    // runWithScene only queues the scene; it enters at the next frame.
    EXPECT_TRUE(journal.empty());
    frame();
    EXPECT_EQ(journal, (Journal{"A enter", "A enterDone"}));

    journal.clear();
    director()->pushScene(scene("B"));
    frame();
    // A push makes A exit without cleanup, since A stays on the stack.
    EXPECT_EQ(journal, (Journal{"A exitStart", "A exit", "B enter", "B enterDone"}));

    journal.clear();
    director()->popScene();
    frame();
    // A pop cleans up and releases B before A enters again.
    EXPECT_EQ(journal,
              (Journal{"B exitStart", "B exit", "B cleanup", "B gone", "A enter", "A enterDone"}));

    journal.clear();
    director()->replaceScene(scene("C"));
    frame();
    EXPECT_EQ(journal,
              (Journal{"A exitStart", "A exit", "A cleanup", "A gone", "C enter", "C enterDone"}));
    EXPECT_EQ(director()->getRunningScene()->getDescription(), "<Scene | tag = -1>");
}

TEST_F(DirectorLoopTest, ASceneReplacedBeforeItRanIsCleanedUpAndTheOneBelowToo) {
    director()->runWithScene(scene("A"));
    frame();
    journal.clear();
    director()->pushScene(scene("B"));
    director()->replaceScene(scene("C"));
    // Replacing the still pending B cleans B up at once. B is released only during the next frame,
    // after C has entered.
    EXPECT_EQ(journal, (Journal{"B cleanup"}));
    frame();
    // A is cleaned up here, yet it stays on the stack and enters again when C is popped.
    EXPECT_EQ(journal, (Journal{"B cleanup", "A exitStart", "A exit", "A cleanup", "C enter",
                                "C enterDone", "B gone"}));

    // A stayed on the stack below.
    journal.clear();
    director()->popScene();
    frame();
    EXPECT_EQ(journal,
              (Journal{"C exitStart", "C exit", "C cleanup", "C gone", "A enter", "A enterDone"}));
}

TEST_F(DirectorLoopTest, ReplacingWithThePendingSceneChangesNothing) {
    director()->runWithScene(scene("A"));
    frame();
    kite_test::JournalScene* b = scene("B");
    director()->pushScene(b);
    journal.clear();
    director()->replaceScene(b);
    // The same pending scene as the replacement causes no cleanup and no change.
    EXPECT_TRUE(journal.empty());
    frame();
    EXPECT_EQ(journal, (Journal{"A exitStart", "A exit", "B enter", "B enterDone"}));
}

TEST_F(DirectorLoopTest, ReplaceBeforeTheFirstFrameRunsOnlyTheNewScene) {
    director()->runWithScene(scene("A"));
    director()->replaceScene(scene("B"));
    frame();
    // A never entered, so it has no exit calls. It is only cleaned up, and it is released after B
    // enters.
    EXPECT_EQ(journal, (Journal{"A cleanup", "B enter", "B enterDone", "A gone"}));
}

TEST_F(DirectorLoopTest, PoppingTheLastSceneEndsTheDirectorAtTheNextRefresh) {
    director()->runWithScene(scene("A"));
    frame();
    const auto id = director()->getObjectId();
    director()->popScene();
    // Popping the last scene does not end the director at once; the same instance remains until
    // the frame.
    EXPECT_EQ(director()->getObjectId(), id);
    journal.clear();
    frame();
    // There is no "exitStart" here, unlike a replace or pop with a scene left below. After this
    // frame a new director instance answers.
    EXPECT_EQ(journal, (Journal{"A exit", "A cleanup", "A gone"}));
    EXPECT_NE(director()->getObjectId(), id);

    // A stack already empty: nothing happens, now or at the next refresh.
    const auto next = director()->getObjectId();
    director()->popScene();
    frame();
    EXPECT_EQ(director()->getObjectId(), next);
}

TEST_F(DirectorLoopTest, NullScenesAndASecondRunAreRefusedWithALogLine) {
    director()->runWithScene(scene("A"));
    struct Case {
        const char* logged;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"refused to run a null scene", [] { director()->runWithScene(nullptr); }},
        {"refused to push a null scene", [] { director()->pushScene(nullptr); }},
        {"by a null scene", [] { director()->replaceScene(nullptr); }},
        {"refused to run a scene while another runs",
         [this] { director()->runWithScene(scene("B")); }},
    };
    // A fresh capture for each case, so a line logged by an earlier call cannot satisfy a later
    // one.
    for (const Case& c : cases) {
        kite_test::LogCapture log;
        c.call();
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    }
    frame();
    // B, refused, goes with the frame's autorelease pool.
    EXPECT_EQ(journal, (Journal{"A enter", "A enterDone", "B gone"}));
}

// --- Tear-down and the console ----------------------------------------------------------------

TEST_F(DirectorLoopTest, EndTearsDownTheScenesTheSchedulerTheListenersAndTheCaches) {
    runScene("A");
    kite_test::JournalScene* below = scene("below");
    director()->pushScene(below);
    director()->replaceScene(scene("B"));
    // After this frame the stack holds A below the running B. "below" was the pending scene that
    // the replacement displaced.
    frame();
    recordUpdates();
    listen(Director::EVENT_AFTER_DRAW);
    const auto frames = kite::SpriteFrameCache::getInstance()->getObjectId();
    const auto animations = kite::AnimationCache::getInstance()->getObjectId();
    const auto id = director()->getObjectId();
    journal.clear();

    director()->end();
    frame();
    // A, covered, is cleaned up; the running scene leaves; the stack lets go of A, then of B.
    EXPECT_EQ(journal,
              (Journal{"A cleanup", "A.node cleanup", "B exit", "B cleanup", "A gone", "B gone"}));
    EXPECT_NE(director()->getObjectId(), id);
    // Both caches, like the director, are new instances after the tear-down.
    EXPECT_NE(kite::SpriteFrameCache::getInstance()->getObjectId(), frames);
    EXPECT_NE(kite::AnimationCache::getInstance()->getObjectId(), animations);

    // Nothing of the old director answers any more.
    director()->getEventDispatcher()->setEnabled(true);
    director()->runWithScene(scene("C"));
    journal.clear();
    frame();
    EXPECT_EQ(journal, (Journal{"C enter", "C enterDone"}));
}

// A game that quits while the shop is pushed over its play scene: the covered scene's actions
// must not outlive the director.
TEST_F(DirectorLoopTest, EndFreesACoveredSceneThatStillHasActions) {
    kite_test::JournalScene* below = scene("below");
    // A RepeatForever never finishes, so "below" still has an action at end(). It is still cleaned
    // up and released.
    below->runAction(kite::RepeatForever::create(kite::DelayTime::create(1.0f)));
    director()->runWithScene(below);
    frame();
    director()->pushScene(scene("top"));
    frame();
    journal.clear();

    director()->end();
    frame();
    EXPECT_EQ(journal,
              (Journal{"below cleanup", "top exit", "top cleanup", "below gone", "top gone"}));
}

TEST_F(DirectorLoopTest, TheConsoleKeepsLogLinesOnlyWhileForwarding) {
    kite::Console* console = director()->getConsole();
    kite::log("before %d", 1);
    console->setForwardDebugMessages(true);
    kite::log("kept %d", 2);
    console->setForwardDebugMessages(false);
    kite::log("after %d", 3);
    // Only the line logged while forwarding was on is kept, with a newline added.
    EXPECT_EQ(console->getForwardedLines(), (std::vector<std::string>{"kept 2\n"}));

    // Lines logged once the director is gone reach no console.
    director()->purgeDirector();
    kite::log("no director");
    // getConsole() now answers from the new director, whose console has forwarded nothing.
    EXPECT_TRUE(director()->getConsole()->getForwardedLines().empty());
}

TEST_F(DirectorLoopTest, StartsWithTheDefaultsOfTheConfiguration) {
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(director()->getTotalFrames(), 0u);
    EXPECT_EQ(director()->getProjection(), Director::Projection::_3D);
    EXPECT_FALSE(director()->isDisplayStats());
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_FLOAT_EQ(director()->getContentScaleFactor(), 1);
    EXPECT_FLOAT_EQ(director()->getVisibleSize().width, 0);
    // With no view, convertToGL returns the point unchanged.
    EXPECT_EQ(director()->convertToGL(kite::Vec2(3, 4)), kite::Vec2(3, 4));
    EXPECT_FALSE(static_cast<kite::DisplayLinkDirector*>(director())->isInvalid());
}

}  // namespace
