#pragma once

#include "kite/base/Map.h"

#include <memory>
#include <string>

namespace kite {

class Component;
class Node;

// A node's components by name; each is retained while it is held.
class ComponentContainer {
public:
    explicit ComponentContainer(Node* owner);
    ~ComponentContainer();
    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;

    // False when a component of that name is already held.
    bool add(Component* component);
    // False when there is no component of that name.
    bool remove(const std::string& name);
    // True once the container has held anything, whether or not it holds this
    // component.
    bool remove(Component* component);
    // Also stops the owner's per-frame update.
    void removeAll();
    // Updates every component.
    void visit(float delta);
    bool isEmpty() const;

private:
    void detach(const std::string& key, Component* component);

    Node* _owner;
    std::unique_ptr<Map<std::string, Component*>> _components;
};

}  // namespace kite
