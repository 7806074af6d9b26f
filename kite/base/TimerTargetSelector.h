#pragma once

#include "kite/base/Scheduler.h"
#include "kite/base/Timer.h"

namespace kite {

// A timer that calls a member function of its target (not retained) with the elapsed seconds.
class TimerTargetSelector : public Timer {
public:
    TimerTargetSelector() = default;

    bool initWithSelector(Scheduler* scheduler, ScheduleSelector selector, Ref* target,
                          float seconds, unsigned int repeat, float delay);

    ScheduleSelector getSelector() const { return _selector; }

    void trigger() override;
    // Unschedules this timer's selector from its target.
    void cancel() override;

private:
    Ref* _target = nullptr;
    ScheduleSelector _selector = nullptr;
};

}  // namespace kite
