/*
 * Runs the per-frame updates and the timers of opaque targets. Per-frame entries live in three
 * doubly linked lists split by the sign of their priority, and each entry is also reached through
 * a hash table keyed by target. Timers live in one array per target, reached through a second hash
 * table. `update` sets `_updateHashLocked` while callbacks run, so per-frame removals are only
 * marked, and sweeps them at the end. Timer removals during `runTimers` keep the running timer and
 * its target's entry alive through the salvaged flags. The posted functions run last, after the
 * frame state is reset.
 */
#include "kite/base/Scheduler.h"

#include "kite/base/HashTable.h"
#include "kite/base/TimerTargetSelector.h"
#include "kite/base/ktArray.h"

namespace kite {

// One per target with a per-frame update, linked into the list of its priority.
struct _listEntry {
    _listEntry* prev = nullptr;
    _listEntry* next = nullptr;
    std::function<void(float)> callback;
    void* target = nullptr;
    int priority = 0;
    // Set by `pause`/`resume` and refreshed by a repeated `schedulePerFrame`.
    bool paused = false;
    // Set instead of removal while the frame step runs. `runList` skips a marked entry, and
    // `update` frees it at the end.
    bool markedForDeletion = false;
};

// Finds a target's per-frame entry and the list that holds it.
struct _hashUpdateEntry {
    // The address of the head pointer of the list holding the entry. `DL_DELETE` can then move
    // that head when the entry is first.
    _listEntry** list = nullptr;
    _listEntry* entry = nullptr;
    void* target = nullptr;
    UT_hash_handle hh;
};

// One per target with timers.
struct _hashSelectorEntry {
    _ktArray* timers = nullptr;
    void* target = nullptr;
    // The slot `runTimers` is calling. `unschedule` moves it back when it removes a timer at or
    // before it.
    int timerIndex = 0;
    Timer* currentTimer = nullptr;
    // True once an extra retain has been taken on `currentTimer` because it was removed during its
    // own call. It is released when the call returns.
    bool currentTimerSalvaged = false;
    bool paused = false;
    UT_hash_handle hh;
};

namespace {

// Initial capacities: timers per target, and queued main-thread functions.
constexpr int kTimersCapacity = 10;
constexpr size_t kFunctionsCapacity = 30;

_hashSelectorEntry* findTimers(_hashSelectorEntry* table, void* target) {
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(table, &target, element);
    return element;
}

_hashUpdateEntry* findUpdate(_hashUpdateEntry* table, void* target) {
    _hashUpdateEntry* element = nullptr;
    HASH_FIND_PTR(table, &target, element);
    return element;
}

// `schedule` appends only `TimerTargetSelector` objects to a timer array, which is what this cast
// relies on.
TimerTargetSelector* timerAt(_hashSelectorEntry* element, ssize_t index) {
    return static_cast<TimerTargetSelector*>(element->timers->arr[index]);
}

// Removals are only marked while the frame step runs, so no entry is freed under this walk. Marked
// or paused entries are skipped.
void runList(_listEntry* list, float dt) {
    _listEntry* entry;
    _listEntry* next;
    DL_FOREACH_SAFE(list, entry, next) {
        if (!entry->paused && !entry->markedForDeletion) {
            entry->callback(dt);
        }
    }
}

}  // namespace

Scheduler::Scheduler() {
    _functionsToPerform.reserve(kFunctionsCapacity);
}

Scheduler::~Scheduler() {
    // Outside a frame step no target is current, so every timer entry and per-frame entry is freed
    // here at once.
    unscheduleAll();
}

void Scheduler::schedule(ScheduleSelector selector, Ref* target, float interval,
                         unsigned int repeat, float delay, bool paused) {
    // A target's entry is made with its first timer, so that timer's paused flag becomes the
    // target's.
    _hashSelectorEntry* element = findTimers(_hashForTimers, target);
    if (!element) {
        element = new _hashSelectorEntry();
        element->target = target;
        element->paused = paused;
        HASH_ADD_PTR(_hashForTimers, target, element);
    }
    if (!element->timers) {
        element->timers = ktArrayNew(kTimersCapacity);
    } else {
        // A selector already present only gets its new interval; its repeat count and delay are
        // left as they were.
        for (ssize_t i = 0; i < element->timers->num; ++i) {
            TimerTargetSelector* timer = timerAt(element, i);
            if (timer->getSelector() == selector) {
                timer->setInterval(interval);
                return;
            }
        }
        ktArrayEnsureExtraCapacity(element->timers, 1);
    }
    auto* timer = new TimerTargetSelector();
    timer->initWithSelector(this, selector, target, interval, repeat, delay);
    ktArrayAppendObject(element->timers, timer);
    // Gives up the reference the timer was created with.
    timer->release();
}

void Scheduler::schedule(ScheduleSelector selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::unschedule(ScheduleSelector selector, Ref* target) {
    if (!target || !selector) {
        return;
    }
    _hashSelectorEntry* element = findTimers(_hashForTimers, target);
    if (!element) {
        return;
    }
    for (ssize_t i = 0; i < element->timers->num; ++i) {
        TimerTargetSelector* timer = timerAt(element, i);
        if (timer->getSelector() != selector) {
            continue;
        }
        // The timer may be inside its own call: keep it alive until that returns.
        if (timer == element->currentTimer && !element->currentTimerSalvaged) {
            timer->retain();
            element->currentTimerSalvaged = true;
        }
        ktArrayRemoveObjectAtIndex(element->timers, i, true);
        // Keep the timer pass on the timer that followed the removed one.
        if (element->timerIndex >= i) {
            // Example: while timer 2 runs, it unschedules timer 0. The index drops to 1, and the
            // loop's increment lands on slot 2, which now holds the timer that was at 3.
            element->timerIndex--;
        }
        if (element->timers->num == 0) {
            // When a target loses its last timer during its own turn, `runTimers` deletes the
            // entry after it has read the next one, so its walk is not cut.
            if (_currentTarget == element) {
                _currentTargetSalvaged = true;
            } else {
                removeHashElement(element);
            }
        }
        // `schedule` keeps selectors unique per target, so the first match is the only one.
        return;
    }
}

void Scheduler::removeHashElement(_hashSelectorEntry* element) {
    ktArrayFree(element->timers);
    HASH_DEL(_hashForTimers, element);
    delete element;
}

void Scheduler::schedulePerFrame(const std::function<void(float)>& callback, void* target,
                                 int priority, bool paused) {
    _hashUpdateEntry* hashElement = findUpdate(_hashForUpdates, target);
    if (hashElement) {
        // Judged against the head of the entry's list: the zero list always compares as 0, and
        // the other lists hold one target each in this engine.
        if ((*hashElement->list)->priority == priority || _updateHashLocked) {
            // Clearing the mark keeps an entry that an earlier `unscheduleUpdate` in this frame
            // only marked.
            hashElement->entry->markedForDeletion = false;
            hashElement->entry->paused = paused;
            return;
        }
        // Reached only while not locked, so the old entry is freed now and a target never has two
        // hash entries.
        unscheduleUpdate(target);
    }
    if (priority == 0) {
        // Every entry here has priority 0, so appending keeps scheduling order without a search.
        appendIn(&_updates0List, callback, target, paused);
    } else if (priority < 0) {
        priorityIn(&_updatesNegList, callback, target, priority, paused);
    } else {
        priorityIn(&_updatesPosList, callback, target, priority, paused);
    }
}

void Scheduler::appendIn(_listEntry** list, const std::function<void(float)>& callback,
                         void* target, bool paused) {
    auto* entry = new _listEntry();
    entry->callback = callback;
    entry->target = target;
    entry->paused = paused;
    DL_APPEND(*list, entry);
    addUpdateHashEntry(list, entry);
}

void Scheduler::priorityIn(_listEntry** list, const std::function<void(float)>& callback,
                           void* target, int priority, bool paused) {
    auto* entry = new _listEntry();
    entry->callback = callback;
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;

    _listEntry* after = *list;
    // Walks past every entry of lower or equal priority. Example: with priorities -5, -3, -3, -1,
    // a new -3 goes in before -1, after both existing -3 entries. A priority above all of them
    // goes to the end.
    while (after && after->priority <= priority) {
        after = after->next;
    }
    if (after) {
        DL_PREPEND_ELEM(*list, after, entry);
    } else {
        DL_APPEND(*list, entry);
    }
    addUpdateHashEntry(list, entry);
}

void Scheduler::addUpdateHashEntry(_listEntry** list, _listEntry* entry) {
    auto* hashElement = new _hashUpdateEntry();
    hashElement->list = list;
    hashElement->entry = entry;
    hashElement->target = entry->target;
    // Keyed by the `target` field, so `findUpdate` finds the entry by the target's address.
    HASH_ADD_PTR(_hashForUpdates, target, hashElement);
}

void Scheduler::unscheduleUpdate(void* target) {
    if (!target) {
        return;
    }
    _hashUpdateEntry* element = findUpdate(_hashForUpdates, target);
    if (!element) {
        return;
    }
    if (_updateHashLocked) {
        // `runList` skips the marked entry, and `update` frees it after every list has run, so no
        // list changes during a walk.
        element->entry->markedForDeletion = true;
    } else {
        removeUpdateFromHash(element->entry);
    }
}

void Scheduler::removeUpdateFromHash(_listEntry* entry) {
    _hashUpdateEntry* element = findUpdate(_hashForUpdates, entry->target);
    if (!element) {
        return;
    }
    DL_DELETE(*element->list, element->entry);
    HASH_DEL(_hashForUpdates, element);
    delete element;
    // Last, as the callback's captures may release objects that call back into the scheduler.
    delete entry;
}

void Scheduler::removeAllTimers(_hashSelectorEntry* element) {
    // The running timer is retained only if it is still in the array and not already retained. A
    // second removal in the same turn therefore does not retain it twice.
    if (element->currentTimer && !element->currentTimerSalvaged &&
        ktArrayContainsObject(element->timers, element->currentTimer)) {
        element->currentTimer->retain();
        element->currentTimerSalvaged = true;
    }
    ktArrayRemoveAllObjects(element->timers);
    // The current target's entry stays, emptied, for `runTimers` to delete after its turn.
    if (_currentTarget == element) {
        _currentTargetSalvaged = true;
    } else {
        removeHashElement(element);
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    if (!target) {
        return;
    }
    if (_hashSelectorEntry* element = findTimers(_hashForTimers, target)) {
        removeAllTimers(element);
    }
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() {
    unscheduleAllWithMinPriority(PRIORITY_SYSTEM);
}

void Scheduler::unscheduleAllWithMinPriority(int minPriority) {
    _hashSelectorEntry* element;
    _hashSelectorEntry* nextElement;
    // `HASH_ITER` keeps the next element, so `removeAllTimers` may delete the current one. Timers
    // are removed whatever `minPriority` is.
    HASH_ITER(hh, _hashForTimers, element, nextElement) {
        removeAllTimers(element);
    }

    _listEntry* entry;
    _listEntry* next;
    // A list is walked only if it can hold a priority at or above `minPriority`. With 1, the
    // negative and zero lists are left alone; with `PRIORITY_SYSTEM`, every entry goes. Inside a
    // frame step these removals are only marks.
    if (minPriority < 0) {
        DL_FOREACH_SAFE(_updatesNegList, entry, next) {
            if (entry->priority >= minPriority) {
                unscheduleUpdate(entry->target);
            }
        }
    }
    if (minPriority <= 0) {
        DL_FOREACH_SAFE(_updates0List, entry, next) {
            unscheduleUpdate(entry->target);
        }
    }
    DL_FOREACH_SAFE(_updatesPosList, entry, next) {
        if (entry->priority >= minPriority) {
            unscheduleUpdate(entry->target);
        }
    }
}

void Scheduler::pauseTarget(void* target) {
    // The timer entry and the per-frame entry are paused independently. A target with neither is
    // left as it is.
    if (_hashSelectorEntry* element = findTimers(_hashForTimers, target)) {
        element->paused = true;
    }
    if (_hashUpdateEntry* element = findUpdate(_hashForUpdates, target)) {
        element->entry->paused = true;
    }
}

void Scheduler::resumeTarget(void* target) {
    if (_hashSelectorEntry* element = findTimers(_hashForTimers, target)) {
        element->paused = false;
    }
    if (_hashUpdateEntry* element = findUpdate(_hashForUpdates, target)) {
        element->entry->paused = false;
    }
}

void Scheduler::performFunctionInMainThread(const std::function<void()>& function) {
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(function);
}

void Scheduler::update(float dt) {
    // Set before any callback, so that `unscheduleUpdate` and `schedulePerFrame` only mark or
    // refresh entries until the sweep below.
    _updateHashLocked = true;
    if (_timeScale != 1.0f) {
        // Example: a scale of 0.5 turns a 16 ms frame into 8 ms for every update and timer.
        dt *= _timeScale;
    }

    runList(_updatesNegList, dt);
    runList(_updates0List, dt);
    runList(_updatesPosList, dt);

    runTimers(dt);

    _listEntry* entry;
    _listEntry* next;
    // The sweep comes after the timers too, since timer callbacks may also mark per-frame entries.
    for (_listEntry* list : {_updatesNegList, _updates0List, _updatesPosList}) {
        DL_FOREACH_SAFE(list, entry, next) {
            if (entry->markedForDeletion) {
                removeUpdateFromHash(entry);
            }
        }
    }

    // Cleared before the posted functions run, so any scheduling they do takes effect at once.
    _updateHashLocked = false;
    _currentTarget = nullptr;

    performFunctions();
}

void Scheduler::runTimers(float dt) {
    for (_hashSelectorEntry* element = _hashForTimers; element;) {
        // Being current tells `unschedule` and `removeAllTimers` not to delete this entry while it
        // is being walked.
        _currentTarget = element;
        _currentTargetSalvaged = false;
        if (!element->paused) {
            // The count is read again after each call: timers added meanwhile run in this pass,
            // and a removal has already moved the index back.
            for (element->timerIndex = 0; element->timerIndex < element->timers->num;
                 ++element->timerIndex) {
                element->currentTimer = timerAt(element, element->timerIndex);
                element->currentTimerSalvaged = false;
                element->currentTimer->update(dt);
                // A removal during the call took an extra retain; releasing it here may delete the
                // timer.
                if (element->currentTimerSalvaged) {
                    element->currentTimer->release();
                }
                element->currentTimer = nullptr;
            }
        }
        // The next entry is read before this one may be deleted.
        auto* nextElement = static_cast<_hashSelectorEntry*>(element->hh.next);
        // Deleted only if it was emptied during its own turn and is still empty; a timer added
        // afterwards keeps it.
        if (_currentTargetSalvaged && element->timers->num == 0) {
            removeHashElement(element);
        }
        element = nextElement;
    }
}

void Scheduler::performFunctions() {
    std::vector<std::function<void()>> functions;
    {
        // The emptiness test is made under the lock too, since other threads append.
        std::lock_guard<std::mutex> lock(_performMutex);
        if (_functionsToPerform.empty()) {
            return;
        }
        // The queue is moved out so the functions run without the mutex held. A function that
        // posts again adds to the emptied member, and that post runs next frame.
        functions.swap(_functionsToPerform);
        // The swap left the member with the local vector's empty storage, so the capacity is
        // reserved again.
        _functionsToPerform.reserve(kFunctionsCapacity);
    }
    for (const auto& function : functions) {
        function();
    }
}

}  // namespace kite
