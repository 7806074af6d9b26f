#pragma once

#include "kite/base/Ref.h"

namespace kite {

class Scheduler;

// Counts a target's time towards its next call: an optional first delay, then an interval,
// a number of repeats or for ever.
class Timer : public Ref {
public:
    // `repeat` is Scheduler::REPEAT_FOREVER for a timer that never stops.
    void setupTimerWithInterval(float seconds, unsigned int repeat, float delay);

    float getInterval() const { return _interval; }
    void setInterval(float interval) { _interval = interval; }

    // Advances the timer by one frame; fires and, after its last repetition, cancels it.
    void update(float dt);

    virtual void trigger() = 0;
    virtual void cancel() = 0;

protected:
    Timer() = default;

    Scheduler* _scheduler = nullptr;
    // -1 until the first update, which only starts the count.
    float _elapsed = -1.0f;
    bool _runForever = false;
    bool _useDelay = false;
    unsigned int _timesExecuted = 0;
    unsigned int _repeat = 0;
    float _delay = 0.0f;
    float _interval = 0.0f;
};

}  // namespace kite
