#pragma once

#include "kite/2d/FiniteTimeAction.h"

namespace kite {

// An action that runs over its duration: each step turns the time elapsed since the first step
// into a progress from 0 to 1 for `update`. The first step only starts the clock, so it always
// updates with 0, and the step that reaches the duration updates with 1.
class ActionInterval : public FiniteTimeAction {
public:
    // A duration of 0 becomes the smallest float step, so the action still takes two steps.
    bool initWithDuration(float duration);

    float getElapsed() const { return _elapsed; }

    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    ActionInterval() = default;

    float _elapsed = 0.0f;
    bool _firstTick = true;
};

}  // namespace kite
