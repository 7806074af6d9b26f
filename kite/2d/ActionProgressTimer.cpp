/*
 * Creates ProgressFromTo actions and runs them on progress timers: init stores the two percentages
 * after the base duration setup, clone and reverse build new actions with the same or swapped
 * ends, and update interpolates linearly.
 */
#include "kite/2d/ActionProgressTimer.h"

#include <new>

#include "kite/2d/ProgressTimer.h"

namespace kite {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new (std::nothrow) ProgressFromTo();
    if (!action) {
        return nullptr;
    }
    action->initWithDuration(duration, fromPercentage, toPercentage);
    action->autorelease();
    return action;
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage) {
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _from = fromPercentage;
    _to = toPercentage;
    return true;
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(_duration, _from, _to);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    return create(_duration, _to, _from);
}

void ProgressFromTo::update(float progress) {
    // A null target or any node that is not a progress timer gives null here, so update does
    // nothing.
    auto* timer = dynamic_cast<ProgressTimer*>(_target);
    if (!timer) {
        return;
    }
    // from + (to − from) × 1 can miss the end in float.
    timer->setPercentage(progress >= 1.0f ? _to : _from + (_to - _from) * progress);
}

}  // namespace kite
