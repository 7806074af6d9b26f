#include "kite/2d/ActionInstant.h"

namespace kite {

void ActionInstant::step(float) {
    update(1.0f);
}

CallFunc* CallFunc::create(const std::function<void()>& function) {
    auto* action = new CallFunc();
    action->_function = function;
    action->autorelease();
    return action;
}

bool CallFunc::initWithTarget(Ref* target) {
    _selectorTarget.reset(target);
    return true;
}

void CallFunc::copyTargetTo(CallFunc* action) const {
    action->initWithTarget(_selectorTarget);
}

CallFunc* CallFunc::clone() const {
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
    if (_function) {
        _function();
    }
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function) {
    auto* action = new CallFuncN();
    action->_functionN = function;
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::clone() const {
    CallFuncN* action = create(_functionN);
    copyTargetTo(action);
    return action;
}

void CallFuncN::execute() {
    if (_functionN) {
        _functionN(_target);
    }
}

}  // namespace kite
