#pragma once

#include "kite/base/Ref.h"

namespace kite {

class ActionManager;
class Scheduler;

// The singleton that runs the engine. It owns the scheduler and the action manager, whose
// update it schedules first of all so that actions advance before anything else in a frame.
// Nodes reach both through it.
class Director : public Ref {
public:
    // Creates and initialises the director on first use.
    static Director* getInstance();

    ~Director() override;

    virtual bool init();

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }

    // Drops everything the director runs: every scheduled callback and timer.
    void reset();
    // Resets the director and frees it; the next getInstance builds a new one.
    void purgeDirector();

protected:
    Director() = default;

private:
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
};

}  // namespace kite
