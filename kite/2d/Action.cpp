/*
 * Default action behaviour: no copy or reverse, done at once, and steps and updates that do
 * nothing. Starting sets both targets; stopping clears only the current target.
 */
#include "kite/2d/Action.h"

#include "kite/base/StringUtils.h"

namespace kite {

std::string Action::description() const {
    return StringUtils::format("<Action | Tag = %d", _tag);
}

Action* Action::clone() const {
    return nullptr;
}

Action* Action::reverse() const {
    return nullptr;
}

bool Action::isDone() const {
    return true;
}

void Action::startWithTarget(Node* target) {
    _startTarget = target;
    _target = target;
}

void Action::stop() {
    _target = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

}  // namespace kite
