#pragma once

#include "kite/base/Ref.h"

#include <sys/types.h>

namespace kite {

class Action;
class Node;
struct _hashElement;

// Holds the running actions of every node and steps them once a frame, nodes in the order in
// which they got their first action. A node with actions is retained until its last one is gone.
//
// Actions may run, remove or finish actions of any node, their own included, from inside a step:
// an action removed during its own step lives until the step returns, and a node's record
// emptied during its turn is deleted only at the end of that turn.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Appends the action to the target's actions and starts it on the target. A target's first
    // action decides whether its actions start paused.
    void addAction(Action* action, Node* target, bool paused);
    // Removes the action from the node it was started on, without stopping it.
    void removeAction(Action* action);
    // Removes every action of the target, without stopping them.
    void removeAllActionsFromTarget(Node* target);

    // A paused target keeps its actions, which do not advance. Nothing for a target without
    // actions.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // The frame step.
    void update(float dt);

protected:
    void removeActionAtIndex(ssize_t index, _hashElement* element);
    void deleteHashElement(_hashElement* element);

private:
    void stepActions(_hashElement* element, float dt);

    // uthash table keyed by target address, walked in insertion order.
    _hashElement* _targets = nullptr;
    _hashElement* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
};

}  // namespace kite
