#pragma once

#include "kite/2d/FiniteTimeAction.h"

namespace kite {

// An action of no duration that does nothing; it pads a sequence made of a single action.
class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create();

    ExtraAction* clone() const override;
    ExtraAction* reverse() const override;
    void step(float dt) override;
    void update(float progress) override;

protected:
    ExtraAction() = default;
};

}  // namespace kite
