#include "kite/base/Director.h"

#include "kite/2d/ActionManager.h"
#include "kite/base/DisplayLinkDirector.h"
#include "kite/base/Scheduler.h"

namespace kite {
namespace {

Director* s_sharedDirector = nullptr;

}  // namespace

Director* Director::getInstance() {
    if (!s_sharedDirector) {
        s_sharedDirector = new DisplayLinkDirector();
        s_sharedDirector->init();
    }
    return s_sharedDirector;
}

bool Director::init() {
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
    return true;
}

Director::~Director() {
    if (_scheduler) {
        _scheduler->release();
    }
    if (_actionManager) {
        _actionManager->release();
    }
    s_sharedDirector = nullptr;
}

void Director::reset() {
    _scheduler->unscheduleAll();
}

void Director::purgeDirector() {
    reset();
    release();
}

}  // namespace kite
