/*
 * Keeps a node's components in a name-keyed map that is made on the first add, and runs their
 * hooks. Adding sets the owner, inserts the component and then calls onAdd; removing calls
 * onRemove, clears the owner and erases the entry under an extra retain. removeAll and visit walk
 * a retained snapshot instead of the map, so hooks that add or remove components meanwhile cannot
 * disturb the walk.
 */
#include "kite/2d/ComponentContainer.h"

#include "kite/2d/Component.h"
#include "kite/2d/Node.h"

#include <vector>

namespace kite {
namespace {

// The components as they are when a walk starts, retained, so that their hooks
// may add or remove components meanwhile.
std::vector<Component*> retainedSnapshot(const Map<std::string, Component*>& components) {
    std::vector<Component*> snapshot;
    snapshot.reserve(static_cast<size_t>(components.size()));
    for (const auto& entry : components) {
        entry.second->retain();
        snapshot.push_back(entry.second);
    }
    return snapshot;
}

void releaseAll(const std::vector<Component*>& components) {
    for (Component* component : components) {
        component->release();
    }
}

}  // namespace

ComponentContainer::ComponentContainer(Node* owner) : _owner(owner) {}

ComponentContainer::~ComponentContainer() = default;

bool ComponentContainer::add(Component* component) {
    if (!component) {
        return false;
    }
    if (!_components) {
        _components = std::make_unique<Map<std::string, Component*>>();
    }
    // A name already held refuses the newcomer, which gets no owner and no onAdd.
    if (_components->at(component->getName())) {
        return false;
    }
    component->setOwner(_owner);
    _components->insert(component->getName(), component);
    component->onAdd();
    return true;
}

void ComponentContainer::detach(const std::string& key, Component* component) {
    // The extra retain keeps the component alive through onRemove and the erase until the final
    // release.
    component->retain();
    component->onRemove();
    component->setOwner(nullptr);
    if (_components) {
        _components->erase(key);
    }
    component->release();
}

bool ComponentContainer::remove(const std::string& name) {
    if (!_components) {
        return false;
    }
    // A copy: the name may belong to the component that goes away.
    const std::string key = name;
    Component* component = _components->at(key);
    if (!component) {
        return false;
    }
    detach(key, component);
    return true;
}

bool ComponentContainer::remove(Component* component) {
    if (!_components) {
        return false;
    }
    for (const auto& entry : *_components) {
        // Only the first entry holding the pointer is detached, and the walk stops because erasing
        // changed the map.
        if (entry.second == component) {
            // A copy: the entry goes away with the component.
            const std::string key = entry.first;
            detach(key, component);
            break;
        }
    }
    return true;
}

void ComponentContainer::removeAll() {
    if (!_components) {
        return;
    }
    const std::vector<Component*> components = retainedSnapshot(*_components);
    for (Component* component : components) {
        component->onRemove();
        component->setOwner(nullptr);
    }
    // The map goes only after every hook has run, and the snapshot's retains are dropped last, so
    // no component dies mid-walk.
    _components.reset();
    releaseAll(components);
    _owner->unscheduleUpdate();
}

void ComponentContainer::visit(float delta) {
    if (!_components) {
        return;
    }
    // The owner is retained too, so an update cannot free the node during the walk.
    _owner->retain();
    const std::vector<Component*> components = retainedSnapshot(*_components);
    for (Component* component : components) {
        component->update(delta);
    }
    releaseAll(components);
    _owner->release();
}

bool ComponentContainer::isEmpty() const {
    return !_components || _components->empty();
}

}  // namespace kite
