#pragma once

#include "kite/base/Ref.h"

#include <string>

namespace kite {

class Node;

// A piece of behaviour attached to a node by name and updated with it every
// frame.
class Component : public Ref {
public:
    ~Component() override;

    virtual bool init();
    // Called by the node's container when the component is added and when it is
    // removed.
    virtual void onAdd();
    virtual void onRemove();
    virtual void update(float delta);

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

    Node* getOwner() const { return _owner; }
    // Not retained: the owner holds the component.
    void setOwner(Node* owner) { _owner = owner; }

protected:
    Component();

private:
    std::string _name;
    Node* _owner = nullptr;
};

}  // namespace kite
