#pragma once

#include "kite/2d/FiniteTimeAction.h"
#include "kite/base/RefPtr.h"

#include <functional>

namespace kite {

// An action that is done after its one step, which updates it with progress 1.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return true; }
    void step(float dt) override;

protected:
    ActionInstant() = default;
};

// Calls a function once, when it is updated.
class CallFunc : public ActionInstant {
public:
    // An empty function makes an action that does nothing.
    static CallFunc* create(const std::function<void()>& function);

    // Retains the object the callback belongs to, releasing the previous one.
    bool initWithTarget(Ref* target);

    CallFunc* clone() const override;
    // A callback runs forwards and backwards alike: a clone.
    CallFunc* reverse() const override;
    void update(float progress) override;
    virtual void execute();

protected:
    CallFunc() = default;
    void copyTargetTo(CallFunc* action) const;

private:
    RefPtr<Ref> _selectorTarget;
    std::function<void()> _function;
};

// Calls a function with the action's target node once, when it is updated.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& function);

    CallFuncN* clone() const override;
    void execute() override;

protected:
    CallFuncN() = default;

private:
    std::function<void(Node*)> _functionN;
};

}  // namespace kite
