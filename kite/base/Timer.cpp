/*
 * Advances a timer frame by frame and calls trigger when its delay or interval is reached, then
 * cancel once the repeats are used up; subclasses supply both.
 */
#include "kite/base/Timer.h"

#include "kite/base/Scheduler.h"

namespace kite {

void Timer::setupTimerWithInterval(float seconds, unsigned int repeat, float delay) {
    _elapsed = -1.0f;
    _interval = seconds;
    _delay = delay;
    _useDelay = delay > 0.0f;
    _repeat = repeat;
    _runForever = repeat == Scheduler::REPEAT_FOREVER;
    _timesExecuted = 0;
}

void Timer::update(float dt) {
    // The first frame only starts the count, so a 1 s interval fires a full second after the first
    // update.
    if (_elapsed == -1.0f) {
        _elapsed = 0.0f;
        _timesExecuted = 0;
        return;
    }
    _elapsed += dt;
    if (_runForever && !_useDelay) {
        if (_elapsed >= _interval) {
            trigger();
            _elapsed = 0.0f;
        }
        return;
    }
    if (_useDelay) {
        if (_elapsed >= _delay) {
            trigger();
            _elapsed -= _delay;
            _timesExecuted += 1;
            _useDelay = false;
        }
    } else if (_elapsed >= _interval) {
        trigger();
        _elapsed = 0.0f;
        _timesExecuted += 1;
    }
    // cancel runs after repeat + 1 firings: with repeat 2 and no delay, the third firing cancels.
    // A delayed first firing counts as one of them.
    if (!_runForever && _timesExecuted > _repeat) {
        cancel();
    }
}

}  // namespace kite
