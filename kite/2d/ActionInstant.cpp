/*
 * Covers instant actions and callback actions. An instant step updates with progress 1 whatever
 * the frame time. A CallFunc update runs execute. execute calls the selector on the retained
 * target when a selector is set, and the stored function otherwise. CallFuncN overrides execute to
 * pass the action's target node.
 */
#include "kite/2d/ActionInstant.h"

#include "kite/base/Log.h"

namespace kite {

void ActionInstant::step(float) {
    update(1.0f);
}

namespace {

bool selectorIsWhole(const char* action, const Ref* target, bool hasSelector) {
    if (!target || !hasSelector) {
        // The message names the missing piece: "a selector" when the target is present, "a target"
        // otherwise.
        log("%s: refused a selector callback without %s", action,
            target ? "a selector" : "a target");
        return false;
    }
    return true;
}

}  // namespace

CallFunc* CallFunc::create(const std::function<void()>& function) {
    auto* action = new CallFunc();
    action->_function = function;
    action->autorelease();
    return action;
}

CallFunc* CallFunc::create(Ref* selectorTarget, CallFuncSelector selector) {
    if (!selectorIsWhole("CallFunc", selectorTarget, selector != nullptr)) {
        return nullptr;
    }
    // The action is built with an empty function, so only the selector can run.
    CallFunc* action = create(nullptr);
    action->initWithTarget(selectorTarget);
    action->_selector = selector;
    return action;
}

bool CallFunc::initWithTarget(Ref* target) {
    _selectorTarget.reset(target);
    return true;
}

void CallFunc::copyTargetTo(CallFunc* action) const {
    // The copy retains the same selector target object; it does not copy that object.
    action->initWithTarget(_selectorTarget);
    action->_selector = _selector;
}

CallFunc* CallFunc::clone() const {
    // The function is copied first, then the target and selector.
    CallFunc* action = create(_function);
    copyTargetTo(action);
    return action;
}

CallFunc* CallFunc::reverse() const {
    return clone();
}

void CallFunc::update(float) {
    execute();
}

void CallFunc::execute() {
    if (_selector) {
        // A selector with no target does nothing and does not fall back to the function.
        if (_selectorTarget) {
            (_selectorTarget->*_selector)();
        }
    } else if (_function) {
        _function();
    }
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function) {
    auto* action = new CallFuncN();
    action->_functionN = function;
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::create(Ref* selectorTarget, CallFuncNSelector selector) {
    if (!selectorIsWhole("CallFuncN", selectorTarget, selector != nullptr)) {
        return nullptr;
    }
    CallFuncN* action = create(nullptr);
    action->initWithTarget(selectorTarget);
    action->_selectorN = selector;
    return action;
}

CallFuncN* CallFuncN::clone() const {
    // copyTargetTo brings the selector target and the base selector, which stays null for
    // CallFuncN. CallFuncN's own selector is copied after it.
    CallFuncN* action = create(_functionN);
    copyTargetTo(action);
    action->_selectorN = _selectorN;
    return action;
}

void CallFuncN::execute() {
    if (_selectorN) {
        if (Ref* target = getSelectorTarget()) {
            (target->*_selectorN)(_target);
        }
    } else if (_functionN) {
        // _target is the node the action runs on, and it may be null.
        _functionN(_target);
    }
}

}  // namespace kite
