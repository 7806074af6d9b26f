#include "kite/base/Director.h"

#include "kite/2d/ActionManager.h"
#include "kite/2d/Node.h"
#include "kite/base/DisplayLinkDirector.h"
#include "kite/base/EventDispatcher.h"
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
    _eventDispatcher = new EventDispatcher();
    return true;
}

Director::~Director() {
    if (_scheduler) {
        _scheduler->release();
    }
    if (_actionManager) {
        _actionManager->release();
    }
    if (_eventDispatcher) {
        _eventDispatcher->release();
    }
    s_sharedDirector = nullptr;
}

void Director::reset() {
    if (_runningScene) {
        if (_runningScene->isRunning()) {
            _runningScene->onExit();
        }
        _runningScene->cleanup();
    }
    setRunningScene(nullptr);
    _scheduler->unscheduleAll();
    _eventDispatcher->removeAllEventListeners();
}

void Director::setRunningScene(Node* scene) {
    if (scene) {
        scene->retain();
    }
    if (_runningScene) {
        _runningScene->release();
    }
    _runningScene = scene;
}

void Director::purgeDirector() {
    reset();
    release();
}

}  // namespace kite
