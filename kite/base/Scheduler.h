#pragma once

#include "kite/base/Ref.h"

#include <climits>
#include <functional>
#include <mutex>
#include <vector>

namespace kite {

// A timer's callback: a member function of the target, called with the seconds elapsed since
// the timer last fired.
using ScheduleSelector = void (Ref::*)(float);

// Turns a member function of a Ref subclass into a selector.
template <class T>
ScheduleSelector scheduleSelector(void (T::*selector)(float)) {
    return static_cast<ScheduleSelector>(selector);
}

struct _listEntry;
struct _hashUpdateEntry;
struct _hashSelectorEntry;

// Once a frame, in this order: the per-frame updates by priority, the timers of every target,
// then the functions other threads posted for the main thread. Targets are opaque pointers that
// are never retained; a target is identified by its address.
//
// Every callback may schedule or unschedule anything, itself included, while the frame runs:
// per-frame removals are only marked and carried out at the end of the frame, and a timer or
// timer entry removed during its own turn is kept alive until that turn is over.
class Scheduler : public Ref {
public:
    // Runs before every other per-frame update; the director gives it to the action manager.
    static constexpr int PRIORITY_SYSTEM = INT_MIN;
    // The repeat count of a timer that never stops.
    static constexpr unsigned int REPEAT_FOREVER = 4294967294u;

    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return _timeScale; }
    // Every delta time is multiplied by the scale before it reaches a callback.
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    // Adds a timer that fires every `interval` seconds, `repeat` + 1 times (or for ever), the
    // first time after `delay` seconds when a delay is given. For a selector the target already
    // has, only the interval changes. A target's first timer decides whether its timers start
    // paused.
    void schedule(ScheduleSelector selector, Ref* target, float interval, unsigned int repeat,
                  float delay, bool paused);
    void schedule(ScheduleSelector selector, Ref* target, float interval, bool paused);
    void unschedule(ScheduleSelector selector, Ref* target);

    // Calls `target->update(dt)` every frame.
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    // Entries run by ascending priority, equal priorities in the order they were scheduled.
    // Asking again for a target that has an entry only refreshes its paused flag (and keeps an
    // entry that was being removed) when the frame step is running or the priority equals that
    // of the head of the entry's list; otherwise the entry moves to the new priority.
    void schedulePerFrame(const std::function<void(float)>& callback, void* target, int priority,
                          bool paused);
    void unscheduleUpdate(void* target);

    // Removes the target's timers and its per-frame update.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    // Removes every timer, and the per-frame updates whose priority is at least `minPriority`.
    void unscheduleAllWithMinPriority(int minPriority);

    // A paused target's timers and per-frame update stay scheduled but do not run.
    void pauseTarget(void* target);
    void resumeTarget(void* target);

    // Thread-safe: the function runs on the main thread at the end of the next frame step, in
    // posting order. Functions posted while the queue runs wait for the frame after.
    void performFunctionInMainThread(const std::function<void()>& function);

    // The frame step, on the main thread.
    void update(float dt);

private:
    void removeHashElement(_hashSelectorEntry* element);
    void removeAllTimers(_hashSelectorEntry* element);
    void removeUpdateFromHash(_listEntry* entry);
    void priorityIn(_listEntry** list, const std::function<void(float)>& callback, void* target,
                    int priority, bool paused);
    void appendIn(_listEntry** list, const std::function<void(float)>& callback, void* target,
                  bool paused);
    void addUpdateHashEntry(_listEntry** list, _listEntry* entry);
    void runTimers(float dt);
    void performFunctions();

    float _timeScale = 1.0f;

    _listEntry* _updatesNegList = nullptr;
    _listEntry* _updates0List = nullptr;
    _listEntry* _updatesPosList = nullptr;
    // uthash tables keyed by target address; the timer table walks in insertion order.
    _hashUpdateEntry* _hashForUpdates = nullptr;
    _hashSelectorEntry* _hashForTimers = nullptr;

    _hashSelectorEntry* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
    bool _updateHashLocked = false;

    std::vector<std::function<void()>> _functionsToPerform;
    std::mutex _performMutex;
};

}  // namespace kite
