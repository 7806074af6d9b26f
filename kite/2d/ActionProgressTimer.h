#pragma once

#include "kite/2d/ActionInterval.h"

namespace kite {

// Moves a progress timer's percentage from one value to another over its duration. Any other
// target is left alone.
class ProgressFromTo : public ActionInterval {
public:
    // Null when the allocation fails.
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);

    bool initWithDuration(float duration, float fromPercentage, float toPercentage);

    float getFromPercentage() const { return _from; }
    float getToPercentage() const { return _to; }

    ProgressFromTo* clone() const override;
    // From the end percentage back to the start one.
    ProgressFromTo* reverse() const override;
    // At progress 1 the target stands exactly at the end percentage.
    void update(float progress) override;

protected:
    ProgressFromTo() = default;

private:
    float _to = 0.0f;
    float _from = 0.0f;
};

}  // namespace kite
