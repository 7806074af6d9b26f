#pragma once

#include "kite/2d/FiniteTimeAction.h"

namespace kite {

// An action that is done after its one step, which updates it with progress 1.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return true; }
    void step(float dt) override;

protected:
    ActionInstant() = default;
};

}  // namespace kite
