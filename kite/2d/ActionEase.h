#pragma once

#include "kite/2d/ActionInterval.h"
#include "kite/base/RefPtr.h"

namespace kite {

// Runs an inner action over the same duration with its timing reshaped by a curve. This base
// passes the time through unchanged; it has neither a clone nor a reverse.
class ActionEase : public ActionInterval {
public:
    // Takes the action's duration and retains it; false for a null action.
    bool initWithAction(ActionInterval* action);

    ActionEase* clone() const override { return nullptr; }
    ActionEase* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    virtual ActionInterval* getInnerAction() const { return _inner; }

protected:
    ActionEase() = default;

    RefPtr<ActionInterval> _inner;
};

// Starts slowly: the inner action runs on a quarter sine wave rising from its flat end.
class EaseSineIn : public ActionEase {
public:
    // Null for a null action.
    static EaseSineIn* create(ActionInterval* action);

    EaseSineIn* clone() const override;
    // An ease-out around the inner action's reverse.
    ActionEase* reverse() const override;
    void update(float progress) override;

protected:
    EaseSineIn() = default;
};

// Ends slowly: the inner action runs on a quarter sine wave flattening at its end.
class EaseSineOut : public ActionEase {
public:
    // Null for a null action.
    static EaseSineOut* create(ActionInterval* action);

    EaseSineOut* clone() const override;
    // An ease-in around the inner action's reverse.
    ActionEase* reverse() const override;
    void update(float progress) override;

protected:
    EaseSineOut() = default;
};

}  // namespace kite
