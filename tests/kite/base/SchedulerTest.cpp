/*
 * Tests the Scheduler's per-frame update. Updates run first in priority order, then timers, then
 * functions posted from any thread, and all deltas are scaled by the time scale. Probe is a Ref
 * target whose update and three timer callbacks each append "name.what" to the shared log and can
 * run a hook from inside the call. The re-entrant tests use these hooks to schedule or unschedule
 * while the scheduler is walking its entries. The fixture makes a new scheduler for each test and
 * releases it in TearDown, and since a timer's first frame only starts it, many tests run one
 * frame before they check anything.
 */
#include "kite/base/Scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using kite::Scheduler;
using kite::scheduleSelector;

// A target that writes what runs into a shared log and can act from inside each callback.
class Probe : public kite::Ref {
public:
    // Every probe shares the fixture's log through this pointer.
    Probe(std::string name, std::vector<std::string>* log) : _name(std::move(name)), _log(log) {}

    // Records each delta that update receives.
    void update(float dt) {
        _log->push_back(_name + ".update");
        deltas.push_back(dt);
        if (onUpdate) {
            // The copy keeps the running callable alive if the hook reassigns onUpdate, for
            // example to nullptr.
            auto hook = onUpdate;  // the hook may replace itself
            hook();
        }
    }
    void tick(float elapsed) { fire("tick", elapsed, onTick); }
    void tock(float elapsed) { fire("tock", elapsed, onTock); }
    void tack(float elapsed) { fire("tack", elapsed, onTack); }

    std::vector<float> deltas;
    // Holds the elapsed value handed to each timer call, in order.
    std::vector<float> fired;
    std::function<void()> onUpdate;
    std::function<void()> onTick;
    std::function<void()> onTock;
    std::function<void()> onTack;

private:
    // Takes the hook by value: it may replace itself.
    void fire(const char* what, float elapsed, std::function<void()> hook) {
        _log->push_back(_name + "." + what);
        fired.push_back(elapsed);
        if (hook) {
            hook();
        }
    }

    std::string _name;
    std::vector<std::string>* _log;
};

// Selectors bound to Probe's member functions, each naming one timer per target.
const kite::ScheduleSelector kTick = scheduleSelector(&Probe::tick);
const kite::ScheduleSelector kTock = scheduleSelector(&Probe::tock);
const kite::ScheduleSelector kTack = scheduleSelector(&Probe::tack);

class SchedulerTest : public ::testing::Test {
protected:
    // Runs before the fixture's member probes are destroyed, so the scheduler is released while
    // its targets still exist.
    void TearDown() override { scheduler->release(); }

    void frames(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) {
            scheduler->update(dt);
        }
    }
    // Runs one frame and answers what ran in it.
    std::vector<std::string> frame(float dt = 0.25f) {
        // Clearing first means the result holds only this frame's callbacks.
        log.clear();
        scheduler->update(dt);
        return log;
    }
    void everyFrame(Probe& probe, kite::ScheduleSelector selector) {
        // An interval of 0 and no pause means the timer calls on every frame once it has started.
        scheduler->schedule(selector, &probe, 0.0f, false);
    }

    // A new scheduler holds one reference, which TearDown gives up.
    Scheduler* scheduler = new Scheduler();
    std::vector<std::string> log;
    Probe a{"a", &log};
    Probe b{"b", &log};
    Probe c{"c", &log};
};

using Log = std::vector<std::string>;

// Updates run by ascending priority with the system priority first, and equal priorities keep the
// order they were added in (a before b, +1 before +1b). c's timer comes after all updates and the
// posted function comes last.
TEST_F(SchedulerTest, RunsUpdatesByPriorityThenTimersThenPostedFunctions) {
    Probe system("system", &log), minus5("-5", &log), minus1("-1", &log), plus1("+1", &log),
        plus1b("+1b", &log), plus7("+7", &log);
    everyFrame(c, kTick);
    frames(1);  // the timer's first frame only starts it
    scheduler->scheduleUpdate(&plus7, 7, false);
    scheduler->scheduleUpdate(&a, 0, false);
    scheduler->scheduleUpdate(&plus1, 1, false);
    scheduler->scheduleUpdate(&minus1, -1, false);
    scheduler->scheduleUpdate(&b, 0, false);
    scheduler->scheduleUpdate(&plus1b, 1, false);
    scheduler->scheduleUpdate(&minus5, -5, false);
    scheduler->scheduleUpdate(&system, Scheduler::PRIORITY_SYSTEM, false);
    scheduler->performFunctionInMainThread([this] { log.push_back("posted"); });

    EXPECT_EQ(frame(), (Log{"system.update", "-5.update", "-1.update", "a.update", "b.update",
                            "+1.update", "+1b.update", "+7.update", "c.tick", "posted"}));
    // Each update receives the frame's delta, 0.25 here.
    EXPECT_EQ(a.deltas, std::vector<float>{0.25f});
}

TEST_F(SchedulerTest, ScalesEveryDeltaTime) {
    // A scale of 2 doubles the 0.25 delta to 0.5 for updates and timers alike. The timer fires
    // only in the second frame, because the first one starts it.
    scheduler->setTimeScale(2.0f);
    scheduler->scheduleUpdate(&a, 0, false);
    scheduler->schedule(kTick, &a, 0.0f, false);
    frames(2);
    EXPECT_EQ(a.deltas, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(a.fired, std::vector<float>{0.5f});
}

// One timer setup: the interval, repeat count, delay, per-frame delta and frames to run, plus the
// elapsed values expected.
struct TimerCase {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    float dt;
    int frames;
    std::vector<float> fired;  // the elapsed value handed to each call
};

// Lets gtest print a case by its name.
std::ostream& operator<<(std::ostream& out, const TimerCase& t) {
    return out << t.name;
}

class TimerMaths : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerMaths, FiresWithTheAccumulatedElapsedTime) {
    const TimerCase& t = GetParam();
    scheduler->schedule(kTick, &a, t.interval, t.repeat, t.delay, false);
    frames(t.frames, t.dt);
    ASSERT_EQ(a.fired.size(), t.fired.size());
    for (size_t i = 0; i < t.fired.size(); ++i) {
        // The tolerance absorbs float sums such as four additions of 0.3.
        EXPECT_NEAR(a.fired[i], t.fired[i], 1e-5f) << "call " << i;
    }
}

// The first frame after scheduling only starts a timer; the interval path drops the time beyond
// the interval while the delay path keeps it; repeat r fires r + 1 times.
INSTANTIATE_TEST_SUITE_P(
    Timers, TimerMaths,
    ::testing::Values(
        TimerCase{"ForeverDropsTheOvershoot",
                  1.0f,
                  Scheduler::REPEAT_FOREVER,
                  0.0f,
                  0.3f,
                  9,
                  {1.2f, 1.2f}},
        TimerCase{"ForeverAtIntervalZeroFiresEveryFrameAfterTheFirst",
                  0.0f,
                  Scheduler::REPEAT_FOREVER,
                  0.0f,
                  0.25f,
                  4,
                  {0.25f, 0.25f, 0.25f}},
        TimerCase{"RepeatTwoFiresThreeTimes", 0.5f, 2, 0.0f, 0.3f, 12, {0.6f, 0.6f, 0.6f}},
        TimerCase{"RepeatZeroWithDelayFiresOnceAfterTheDelay", 0.0f, 0, 1.0f, 0.3f, 12, {1.2f}},
        TimerCase{"DelayKeepsItsOvershootForTheInterval", 1.0f, 1, 0.6f, 0.25f, 12, {0.75f, 1.15f}},
        TimerCase{"ForeverWithDelayThenEveryInterval",
                  1.0f,
                  Scheduler::REPEAT_FOREVER,
                  0.5f,
                  0.25f,
                  11,
                  {0.5f, 1.0f, 1.0f}}),
    [](const ::testing::TestParamInfo<TimerCase>& test) { return test.param.name; });

TEST_F(SchedulerTest, SchedulingAKnownSelectorOnlyChangesItsInterval) {
    scheduler->schedule(kTick, &a, 1.0f, 2, 0.0f, false);
    frames(5);  // start, then fires at 1.0
    ASSERT_EQ(a.fired.size(), 1u);
    // Only the interval takes effect: the new repeat and delay are ignored, and the first call
    // counts toward the original repeat of 2, which allows three calls in all.
    scheduler->schedule(kTick, &a, 0.5f, 10, 5.0f, false);
    frames(20);
    // No delay, the count made so far stays: two more calls, half a second apart.
    EXPECT_EQ(a.fired, (std::vector<float>{1.0f, 0.5f, 0.5f}));
}

// A paused target gets no updates and its timer gains no time, but its schedule is kept.
TEST_F(SchedulerTest, APausedTargetKeepsItsScheduleWithoutCountingTime) {
    scheduler->scheduleUpdate(&a, 0, false);
    scheduler->schedule(kTick, &a, 1.0f, false);
    scheduler->scheduleUpdate(&b, 0, false);
    frames(3);  // timer at 0.5 s
    scheduler->pauseTarget(&a);
    a.deltas.clear();
    frames(10);
    EXPECT_TRUE(a.deltas.empty());
    EXPECT_TRUE(a.fired.empty());
    // b ran in all 13 frames.
    EXPECT_EQ(b.deltas.size(), 13u);

    scheduler->resumeTarget(&a);
    // The update resumes at once, while the timer, at 0.5 s before the pause, reaches only 0.75 in
    // this frame.
    frames(1);
    EXPECT_EQ(a.deltas.size(), 1u);
    EXPECT_TRUE(a.fired.empty());
    frames(1);
    // The second frame brings the timer to 1.0, so it fires.
    EXPECT_EQ(a.fired, std::vector<float>{1.0f});
}

// The target's entry takes the paused flag of its first schedule call, and b's paused update is
// skipped as well.
TEST_F(SchedulerTest, ATargetsFirstTimerDecidesWhetherItStartsPaused) {
    scheduler->schedule(kTick, &a, 0.0f, true);
    scheduler->schedule(kTock, &a, 0.0f, false);  // the entry stays paused
    scheduler->scheduleUpdate(&b, 0, true);
    frames(3);
    EXPECT_TRUE(log.empty());
    scheduler->resumeTarget(&a);
    scheduler->resumeTarget(&b);
    EXPECT_EQ(frame(), (Log{"b.update"}));  // the timers only start
    // Timers run after updates, in the order they were scheduled.
    EXPECT_EQ(frame(), (Log{"b.update", "a.tick", "a.tock"}));
}

TEST_F(SchedulerTest, ReschedulingAnUpdateAtAnotherPriorityMovesIt) {
    scheduler->scheduleUpdate(&a, 0, false);
    scheduler->scheduleUpdate(&b, 0, false);
    // Moving a to priority 3 puts it behind b at 0.
    scheduler->scheduleUpdate(&a, 3, false);
    EXPECT_EQ(frame(), (Log{"b.update", "a.update"}));
    scheduler->scheduleUpdate(&a, 3, true);  // same priority: only the flag changes
    EXPECT_EQ(frame(), (Log{"b.update"}));
}

// Unscheduling a selector that was never scheduled, or passing a null selector or target, changes
// nothing.
TEST_F(SchedulerTest, UnscheduleRemovesOneTimerAndIgnoresNulls) {
    everyFrame(a, kTick);
    everyFrame(a, kTock);
    scheduler->schedule(nullptr, &b, 0.0f, false);  // never calls anything
    frames(1);
    scheduler->unschedule(kTick, &a);
    scheduler->unschedule(kTack, &a);
    scheduler->unschedule(nullptr, &a);
    scheduler->unschedule(kTock, nullptr);
    scheduler->unscheduleUpdate(nullptr);
    scheduler->unscheduleAllForTarget(nullptr);
    // Only a's tock is left.
    EXPECT_EQ(frame(), (Log{"a.tock"}));
}

// Names which unschedule call to make and what the frame after it must still run.
struct RemovalCase {
    const char* name;
    int minPriority;  // INT_MAX: unscheduleAllForTarget(&a) instead
    std::vector<std::string> left;
};

std::ostream& operator<<(std::ostream& out, const RemovalCase& r) {
    return out << r.name;
}

class Removal : public SchedulerTest, public ::testing::WithParamInterface<RemovalCase> {};

// One frame first starts all the timers, then a single removal is made, and the next frame's log
// shows what is left.
TEST_P(Removal, RemovesWhatItsBoundSays) {
    Probe system("system", &log), minus1("-1", &log), plus2("+2", &log);
    scheduler->scheduleUpdate(&system, Scheduler::PRIORITY_SYSTEM, false);
    scheduler->scheduleUpdate(&minus1, -1, false);
    scheduler->scheduleUpdate(&a, 0, false);
    scheduler->scheduleUpdate(&b, 0, false);
    scheduler->scheduleUpdate(&plus2, 2, false);
    everyFrame(minus1, kTick);
    everyFrame(a, kTick);
    everyFrame(b, kTick);
    frames(1);
    if (GetParam().minPriority == INT_MAX) {
        scheduler->unscheduleAllForTarget(&a);
    } else {
        // In every case here, this removes updates at or above the bound along with all the
        // timers, and only INT_MIN also reaches the system priority.
        scheduler->unscheduleAllWithMinPriority(GetParam().minPriority);
    }
    EXPECT_EQ(frame(), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    UnscheduleAll, Removal,
    ::testing::Values(
        RemovalCase{"ForTargetTakesItsTimersAndUpdate",
                    INT_MAX,
                    {"system.update", "-1.update", "b.update", "+2.update", "-1.tick", "b.tick"}},
        RemovalCase{"AllTakesTheSystemPriorityToo", INT_MIN, {}},
        RemovalCase{"MinusOneKeepsTheSystemUpdate", -1, {"system.update"}},
        RemovalCase{"ZeroKeepsNegativeUpdatesButNoTimer", 0, {"system.update", "-1.update"}},
        RemovalCase{"OneKeepsNegativeAndZeroUpdates",
                    1,
                    {"system.update", "-1.update", "a.update", "b.update"}}),
    [](const ::testing::TestParamInfo<RemovalCase>& test) { return test.param.name; });

// A hundred functions posted from another thread run in posting order, on the thread that calls
// update.
TEST_F(SchedulerTest, PostedFunctionsRunOnTheMainThreadInPostingOrder) {
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i) {
            scheduler->performFunctionInMainThread([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
    });
    // Joining first means all hundred are queued before the single frame.
    poster.join();
    frames(1);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_EQ(threads[i], std::this_thread::get_id());
    }
}

// The main thread keeps updating while the poster adds 2000 functions, and only the main thread
// touches ran.
TEST_F(SchedulerTest, PostingWhileOtherThreadsPostIsSafe) {
    std::atomic<bool> done{false};
    int ran = 0;
    std::thread poster([&] {
        for (int i = 0; i < 2000; ++i) {
            scheduler->performFunctionInMainThread([&] { ++ran; });
        }
        done = true;
    });
    while (!done) {
        scheduler->update(0.0f);
    }
    poster.join();
    // Runs whatever was posted after the loop's last update.
    scheduler->update(0.0f);
    EXPECT_EQ(ran, 2000);
}

// A function posted from inside a running posted function waits for the next frame.
TEST_F(SchedulerTest, AFunctionPostedWhileTheQueueRunsWaitsAFrame) {
    scheduler->performFunctionInMainThread([this] {
        log.push_back("first");
        scheduler->performFunctionInMainThread([this] { log.push_back("second"); });
    });
    EXPECT_EQ(frame(), (Log{"first"}));
    EXPECT_EQ(frame(), (Log{"second"}));
    EXPECT_EQ(frame(), Log{});
}

// Re-entrant timers.

TEST_F(SchedulerTest, ATimerThatUnschedulesItselfLetsTheNextTimerRun) {
    everyFrame(a, kTick);
    everyFrame(a, kTock);
    everyFrame(a, kTack);
    frames(1);
    // tick removes itself during its own call and tack still runs in the same pass. In the next
    // frame, tock's attempt to remove tick again does nothing.
    a.onTick = [this] { scheduler->unschedule(kTick, &a); };
    a.onTock = [this] { scheduler->unschedule(kTick, &a); };  // already gone: nothing
    EXPECT_EQ(frame(), (Log{"a.tick", "a.tock", "a.tack"}));
    EXPECT_EQ(frame(), (Log{"a.tock", "a.tack"}));
}

TEST_F(SchedulerTest, RemovingAnEarlierTimerDoesNotSkipTheNextOne) {
    everyFrame(a, kTick);
    everyFrame(a, kTock);
    everyFrame(a, kTack);
    frames(1);
    // Removing tick, which ran earlier in this pass, must not make the walk skip tack.
    a.onTock = [this] { scheduler->unschedule(kTick, &a); };
    EXPECT_EQ(frame(), (Log{"a.tick", "a.tock", "a.tack"}));
    EXPECT_EQ(frame(), (Log{"a.tock", "a.tack"}));
}

// a's timer removes every timer a has, and b still runs in the same pass.
TEST_F(SchedulerTest, ATargetEmptiedInItsOwnTurnLosesItsEntryAtTheEndOfTheTurn) {
    everyFrame(a, kTick);
    everyFrame(a, kTock);
    everyFrame(b, kTick);
    frames(1);
    a.onTick = [this] { scheduler->unscheduleAllForTarget(&a); };
    EXPECT_EQ(frame(), (Log{"a.tick", "b.tick"}));
    // A new entry takes the paused flag it is given, so the old entry is gone.
    a.onTick = nullptr;
    scheduler->schedule(kTick, &a, 0.0f, true);
    log.clear();
    frames(3);
    // a's new entry was paused, so it never ticks.
    EXPECT_EQ(log, (Log{"b.tick", "b.tick", "b.tick"}));
}

TEST_F(SchedulerTest, ATargetEmptiedAndRefilledInItsTurnKeepsItsEntry) {
    everyFrame(a, kTick);
    everyFrame(b, kTick);
    frames(1);
    a.onTick = [this] {
        scheduler->unscheduleAllForTarget(&a);
        everyFrame(a, kTock);
    };
    EXPECT_EQ(frame(), (Log{"a.tick", "b.tick"}));
    EXPECT_EQ(frame(), (Log{"b.tick"}));  // the new timer's first frame starts it
    EXPECT_EQ(frame(), (Log{"a.tock", "b.tick"}));
    // The kept entry was not paused, so a paused request does not pause it.
    scheduler->schedule(kTack, &a, 0.0f, true);
    // This frame starts tack, and the next one shows it firing, so the paused request was ignored.
    frames(1);
    EXPECT_EQ(frame(), (Log{"a.tock", "a.tack", "b.tick"}));
}

// b removes a, which has already run, and c, which has not, so c is skipped in this very frame.
TEST_F(SchedulerTest, ATimerMayUnscheduleOtherTargetsAheadAndBehind) {
    everyFrame(a, kTick);
    everyFrame(b, kTick);
    everyFrame(c, kTick);
    frames(1);
    b.onTick = [this] {
        scheduler->unscheduleAllForTarget(&a);
        scheduler->unscheduleAllForTarget(&c);
    };
    EXPECT_EQ(frame(), (Log{"a.tick", "b.tick"}));
    EXPECT_EQ(frame(), (Log{"b.tick"}));
}

// After unscheduleAll inside a timer, a.tock and b.tick no longer run, while the update already
// ran earlier in the frame.
TEST_F(SchedulerTest, ATimerMayUnscheduleEverything) {
    scheduler->scheduleUpdate(&a, 0, false);
    everyFrame(a, kTick);
    everyFrame(a, kTock);
    everyFrame(b, kTick);
    frames(1);
    a.onTick = [this] { scheduler->unscheduleAll(); };
    EXPECT_EQ(frame(), (Log{"a.update", "a.tick"}));
    EXPECT_EQ(frame(), Log{});
}

TEST_F(SchedulerTest, TimersScheduledDuringThePassStartInThatPass) {
    everyFrame(a, kTick);
    frames(1);
    a.onTick = [this] {
        a.onTick = nullptr;
        everyFrame(a, kTock);  // same target, after the running timer
        everyFrame(b, kTick);  // a new target, at the end of the walk
    };
    // Neither new timer fires in the pass that added it.
    EXPECT_EQ(frame(), (Log{"a.tick"}));
    // Both were started in the pass above, so both fire in the next frame.
    EXPECT_EQ(frame(), (Log{"a.tick", "a.tock", "b.tick"}));
}

// A repeat of 0 fires once and then removes only that timer, so tock keeps running.
TEST_F(SchedulerTest, AFinishedTimerCancelsOnlyItself) {
    scheduler->schedule(kTick, &a, 0.0f, 0, 0.0f, false);
    everyFrame(a, kTock);
    frames(1);
    EXPECT_EQ(frame(), (Log{"a.tick", "a.tock"}));
    EXPECT_EQ(frame(), (Log{"a.tock"}));
}

// Re-entrant per-frame updates.

TEST_F(SchedulerTest, AnUpdateThatUnschedulesItselfIsSkippedUntilRescheduled) {
    scheduler->scheduleUpdate(&a, 0, false);
    scheduler->scheduleUpdate(&b, 0, false);
    a.onUpdate = [this] { scheduler->unscheduleUpdate(&a); };
    // b removes a once more after a's own removal, which has no effect.
    b.onUpdate = [this] { scheduler->unscheduleUpdate(&a); };
    EXPECT_EQ(frame(), (Log{"a.update", "b.update"}));
    EXPECT_EQ(frame(), (Log{"b.update"}));
}

TEST_F(SchedulerTest, AnUpdateUnscheduledAndRescheduledInOneFrameStays) {
    scheduler->scheduleUpdate(&a, 0, false);
    scheduler->scheduleUpdate(&b, 0, false);
    // Removing b before its turn skips b, while removing and re-adding a in one frame keeps a
    // scheduled.
    a.onUpdate = [this] {
        a.onUpdate = nullptr;
        scheduler->unscheduleUpdate(&b);
        scheduler->unscheduleUpdate(&a);
        scheduler->scheduleUpdate(&a, 0, false);
    };
    EXPECT_EQ(frame(), (Log{"a.update"}));
    EXPECT_EQ(frame(), (Log{"a.update"}));
}

// The system update runs before a, and after unscheduleAll neither b nor c's timer runs.
TEST_F(SchedulerTest, AnUpdateMayUnscheduleEverything) {
    Probe system("system", &log);
    scheduler->scheduleUpdate(&system, Scheduler::PRIORITY_SYSTEM, false);
    scheduler->scheduleUpdate(&a, 0, false);
    scheduler->scheduleUpdate(&b, 0, false);
    everyFrame(c, kTick);
    frames(1);
    a.onUpdate = [this] { scheduler->unscheduleAll(); };
    EXPECT_EQ(frame(), (Log{"system.update", "a.update"}));
    EXPECT_EQ(frame(), Log{});
}

TEST_F(SchedulerTest, AnUpdateMayScheduleMore) {
    scheduler->scheduleUpdate(&a, 0, false);
    // Updates added during the frame take effect from the next one: b at -1 first, then a before
    // c, which was added after it at the same priority.
    a.onUpdate = [this] {
        a.onUpdate = nullptr;
        scheduler->scheduleUpdate(&b, -1, false);
        scheduler->scheduleUpdate(&c, 0, false);
        scheduler->scheduleUpdate(&a, 5, false);  // during the frame: keeps its place
    };
    frames(1);
    EXPECT_EQ(frame(), (Log{"b.update", "a.update", "c.update"}));
}

TEST_F(SchedulerTest, DestroyingTheSchedulerFreesEverythingStillScheduled) {
    auto* other = new Scheduler();
    other->scheduleUpdate(&a, 0, false);
    other->scheduleUpdate(&b, -3, false);
    other->schedule(kTick, &a, 1.0f, false);
    other->performFunctionInMainThread([] {});
    // One frame runs the updates, starts the timer and runs the posted function before the
    // release.
    other->update(0.1f);
    other->release();
    SUCCEED();  // the leak checker of the asan build judges this one
}

}  // namespace
