/*
 * Defaults for a component: init succeeds, and the add, remove and update hooks do nothing.
 */
#include "kite/2d/Component.h"

namespace kite {

Component::Component() = default;

Component::~Component() = default;

bool Component::init() {
    return true;
}

void Component::onAdd() {}

void Component::onRemove() {}

void Component::update(float) {}

}  // namespace kite
