#pragma once

#include "kite/base/Clonable.h"
#include "kite/base/Ref.h"

#include <string>

namespace kite {

class Node;

// Changes a node over time. The action manager starts an action on its target, steps it once a
// frame and stops it once it is done. The action retains neither node it knows.
class Action : public Ref, public Clonable {
public:
    static constexpr int INVALID_TAG = -1;

    ~Action() override = default;

    virtual std::string description() const;
    // Null here: each concrete action answers an autoreleased copy.
    Action* clone() const override;
    // Null here: each concrete action answers an autoreleased reversed action.
    virtual Action* reverse() const;
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    // Leaves the start target in place.
    virtual void stop();
    // Called once a frame with the frame's delta time.
    virtual void step(float dt);
    // Called with the progress, from 0 to 1.
    virtual void update(float progress);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    // The node the action was last started on; the manager files the action under it.
    Node* getStartTarget() const { return _startTarget; }

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    Node* _startTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
};

}  // namespace kite
