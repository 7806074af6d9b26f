/*
 * Makes autoreleased no-op actions; clone and reverse each return a fresh one, since there is no
 * state to copy.
 */
#include "kite/2d/ExtraAction.h"

namespace kite {

ExtraAction* ExtraAction::create() {
    auto* action = new ExtraAction();
    action->autorelease();
    return action;
}

ExtraAction* ExtraAction::clone() const {
    return create();
}

ExtraAction* ExtraAction::reverse() const {
    return create();
}

void ExtraAction::step(float) {}

void ExtraAction::update(float) {}

}  // namespace kite
