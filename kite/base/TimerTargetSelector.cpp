/*
 * Binds a timer to a target and member function; the scheduler passed to initWithSelector is the
 * one cancel asks to unschedule.
 */
#include "kite/base/TimerTargetSelector.h"

namespace kite {

bool TimerTargetSelector::initWithSelector(Scheduler* scheduler, ScheduleSelector selector,
                                           Ref* target, float seconds, unsigned int repeat,
                                           float delay) {
    _scheduler = scheduler;
    _target = target;
    _selector = selector;
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

void TimerTargetSelector::trigger() {
    // The target receives the seconds counted up to this firing, because update resets the count
    // only after trigger returns.
    if (_target && _selector) {
        (_target->*_selector)(_elapsed);
    }
}

void TimerTargetSelector::cancel() {
    _scheduler->unschedule(_selector, _target);
}

}  // namespace kite
