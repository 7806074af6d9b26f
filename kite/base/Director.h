#pragma once

#include "kite/base/Ref.h"

namespace kite {

class ActionManager;
class EventDispatcher;
class Node;
class Scheduler;

// The singleton that runs the engine. It owns the scheduler, the action manager, whose update
// it schedules first of all so that actions advance before anything else in a frame, and the
// event dispatcher. Nodes reach all three through it.
class Director : public Ref {
public:
    // Creates and initialises the director on first use.
    static Director* getInstance();

    ~Director() override;

    virtual bool init();

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    // Disabled until the GL view is set.
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // The root the event dispatcher orders node-bound listeners by; null until a scene runs.
    Node* getRunningScene() const { return _runningScene; }
    // Retains the scene and releases the one before; entering and exiting stay the caller's.
    void setRunningScene(Node* scene);

    // Drops everything the director runs: the running scene (exited and cleaned up), every
    // scheduled callback and timer, and every listener but the engine's internal ones.
    void reset();
    // Resets the director and frees it; the next getInstance builds a new one.
    void purgeDirector();

protected:
    Director() = default;

private:
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    Node* _runningScene = nullptr;
};

}  // namespace kite
