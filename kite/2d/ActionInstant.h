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

// Member functions that a callback action calls on its selector target, the second with the
// action's target node.
using CallFuncSelector = void (Ref::*)();
using CallFuncNSelector = void (Ref::*)(Node*);

template <class T>
CallFuncSelector callFuncSelector(void (T::*selector)()) {
    return static_cast<CallFuncSelector>(selector);
}

template <class T>
CallFuncNSelector callFuncNSelector(void (T::*selector)(Node*)) {
    return static_cast<CallFuncNSelector>(selector);
}

// Calls a function once, when it is updated.
class CallFunc : public ActionInstant {
public:
    // An empty function makes an action that does nothing.
    static CallFunc* create(const std::function<void()>& function);
    // Calls the selector on the target, which the action retains. Null, with a log line, for a
    // null target or selector.
    static CallFunc* create(Ref* selectorTarget, CallFuncSelector selector);

    // Retains the object the callback belongs to, releasing the previous one.
    bool initWithTarget(Ref* target);

    CallFunc* clone() const override;
    // A callback runs forwards and backwards alike: a clone.
    CallFunc* reverse() const override;
    void update(float progress) override;
    // The selector on its target when there is one, otherwise the function.
    virtual void execute();

protected:
    CallFunc() = default;
    Ref* getSelectorTarget() const { return _selectorTarget; }
    void copyTargetTo(CallFunc* action) const;

private:
    RefPtr<Ref> _selectorTarget;
    CallFuncSelector _selector = nullptr;
    std::function<void()> _function;
};

// Calls a function with the action's target node once, when it is updated.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& function);
    // Calls the selector on the target, which the action retains, with the action's target
    // node. Null, with a log line, for a null target or selector.
    static CallFuncN* create(Ref* selectorTarget, CallFuncNSelector selector);

    CallFuncN* clone() const override;
    void execute() override;

protected:
    CallFuncN() = default;

private:
    CallFuncNSelector _selectorN = nullptr;
    std::function<void(Node*)> _functionN;
};

}  // namespace kite
