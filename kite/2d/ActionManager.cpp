/*
 * Keeps one record per node in a uthash table: the node's action array, the action being stepped,
 * the walk index and a pause flag. addAction makes a record on first use and retains the node,
 * update walks the records in table order, and stepActions steps each unpaused record's actions,
 * stopping and removing those that report done. Removal during a step relies on two salvage flags:
 * the current action gets an extra retain that is released when its step returns, and a record
 * emptied during its own turn is deleted by update after that turn rather than at once.
 */
#include "kite/2d/ActionManager.h"

#include "kite/2d/Action.h"
#include "kite/2d/Node.h"
#include "kite/base/HashTable.h"
#include "kite/base/Log.h"
#include "kite/base/ktArray.h"

namespace kite {

// One per node with actions.
struct _hashElement {
    // Allocated on the first addAction and freed with the record.
    _ktArray* actions = nullptr;
    Node* target = nullptr;
    // Where stepActions stands; removals before or at it move it back by one.
    int actionIndex = 0;
    Action* currentAction = nullptr;
    // True while this manager holds an extra retain on currentAction.
    bool currentActionSalvaged = false;
    bool paused = false;
    UT_hash_handle hh;
};

namespace {

constexpr ssize_t kActionsCapacity = 4;

_hashElement* findElement(_hashElement* table, Node* target) {
    _hashElement* element = nullptr;
    HASH_FIND_PTR(table, &target, element);
    return element;
}

// No bounds check: callers keep index below actions->num.
Action* actionAt(_hashElement* element, ssize_t index) {
    return static_cast<Action*>(element->actions->arr[index]);
}

}  // namespace

ActionManager::ActionManager() = default;

// HASH_ITER saves the next record before the body runs, so each record can be deleted inside the
// loop.
ActionManager::~ActionManager() {
    _hashElement* element;
    _hashElement* next;
    HASH_ITER(hh, _targets, element, next) {
        removeAllActionsFromTarget(element->target);
    }
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        kite::log("ActionManager: an action needs an action and a target");
        return;
    }
    // The paused flag applies only when the record is made here; later calls leave an existing
    // record's flag alone. The same action added twice is appended twice.
    _hashElement* element = findElement(_targets, target);
    if (!element) {
        element = new _hashElement();
        element->paused = paused;
        element->target = target;
        // Released in deleteHashElement, once the record is gone.
        target->retain();
        HASH_ADD_PTR(_targets, target, element);
    }
    if (!element->actions) {
        element->actions = ktArrayNew(kActionsCapacity);
    } else {
        ktArrayEnsureExtraCapacity(element->actions, 1);
    }
    ktArrayAppendObject(element->actions, action);
    // Started after it is listed.
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) {
        return;
    }
    _hashElement* element = findElement(_targets, action->getStartTarget());
    if (!element) {
        return;
    }
    // An action not in the list gives -1, and nothing happens.
    ssize_t index = ktArrayGetIndexOfObject(element->actions, action);
    if (index != -1) {
        removeActionAtIndex(index, element);
    }
}

void ActionManager::removeActionAtIndex(ssize_t index, _hashElement* element) {
    Action* action = actionAt(element, index);
    // The action may be inside its own step: keep it alive until that returns.
    if (action == element->currentAction && !element->currentActionSalvaged) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    ktArrayRemoveObjectAtIndex(element->actions, index, true);
    // Keep the walk on the action that followed the removed one.
    if (element->actionIndex >= index) {
        element->actionIndex--;
    }
    if (element->actions->num == 0) {
        // update is still inside this record's turn and reads it afterwards, so deletion is left
        // to update.
        if (_currentTarget == element) {
            _currentTargetSalvaged = true;
        } else {
            deleteHashElement(element);
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) {
        return;
    }
    _hashElement* element = findElement(_targets, target);
    if (!element) {
        return;
    }
    // Retained only if clearing the list is what removes it; a current action no longer listed
    // gets no extra reference.
    if (element->currentAction && !element->currentActionSalvaged &&
        ktArrayContainsObject(element->actions, element->currentAction)) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    ktArrayRemoveAllObjects(element->actions);
    if (_currentTarget == element) {
        _currentTargetSalvaged = true;
    } else {
        deleteHashElement(element);
    }
}

void ActionManager::pauseTarget(Node* target) {
    if (_hashElement* element = findElement(_targets, target)) {
        element->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (_hashElement* element = findElement(_targets, target)) {
        element->paused = false;
    }
}

void ActionManager::deleteHashElement(_hashElement* element) {
    ktArrayFree(element->actions);
    HASH_DEL(_targets, element);
    Node* target = element->target;
    delete element;
    // Last: the node may be freed here, and its destructor calls back into this manager.
    target->release();
}

void ActionManager::update(float dt) {
    for (_hashElement* element = _targets; element;) {
        _currentTarget = element;
        _currentTargetSalvaged = false;
        if (!element->paused) {
            stepActions(element, dt);
        }
        // Read after stepping, because a step can add or delete other records, and before any
        // deletion, which frees element.
        auto* next = static_cast<_hashElement*>(element->hh.next);
        // An action added back during the turn keeps the record.
        if (_currentTargetSalvaged && element->actions->num == 0) {
            deleteHashElement(element);
        }
        element = next;
    }
    _currentTarget = nullptr;
}

void ActionManager::stepActions(_hashElement* element, float dt) {
    // The count is read again after each step: actions added meanwhile are stepped in this
    // pass, and a removal has already moved the index back.
    for (element->actionIndex = 0; element->actionIndex < element->actions->num;
         ++element->actionIndex) {
        Action* action = actionAt(element, element->actionIndex);
        element->currentAction = action;
        if (!action) {
            continue;
        }
        element->currentActionSalvaged = false;
        action->step(dt);
        if (!element->currentActionSalvaged && action->isDone()) {
            action->stop();
            // Cleared first so removeActionAtIndex takes no salvage reference for an action that
            // has already finished.
            element->currentAction = nullptr;
            removeAction(action);
        }
        // Removed during its step or its stop: the salvage reference goes now.
        if (element->currentActionSalvaged) {
            action->release();
        }
        element->currentAction = nullptr;
    }
}

}  // namespace kite
