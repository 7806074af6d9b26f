#pragma once

#include <vector>

#include "kite/2d/ActionInterval.h"
#include "kite/2d/Node.h"

namespace kite_test {

// An interval action that records every progress it is updated with, and its starts and
// stops.
class RecordingAction : public kite::ActionInterval {
public:
    static RecordingAction* create(float duration) {
        auto* action = new RecordingAction();
        action->initWithDuration(duration);
        action->autorelease();
        return action;
    }
    RecordingAction* clone() const override { return create(_duration); }
    RecordingAction* reverse() const override { return create(_duration); }
    void startWithTarget(kite::Node* target) override {
        ActionInterval::startWithTarget(target);
        ++starts;
    }
    void stop() override {
        ActionInterval::stop();
        ++stops;
    }
    void update(float progress) override { progress_.push_back(progress); }

    std::vector<float> progress_;
    int starts = 0;
    int stops = 0;
};

}  // namespace kite_test
