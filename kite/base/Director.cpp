#include "kite/base/Director.h"

#include <utility>

#include "kite/2d/ActionManager.h"
#include "kite/2d/Node.h"
#include "kite/base/AutoreleasePool.h"
#include "kite/base/Configuration.h"
#include "kite/base/DisplayLinkDirector.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/Log.h"
#include "kite/base/PoolManager.h"
#include "kite/base/Scheduler.h"
#include "kite/platform/GLView.h"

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
    if (GLView* view = std::exchange(_openGLView, nullptr)) {
        view->end();
    }
    release();
}

void Director::setOpenGLView(GLView* openGLView) {
    if (!openGLView) {
        log("Director: refused a null GL view");
        return;
    }
    if (openGLView == _openGLView) {
        return;
    }
    Configuration::getInstance()->gatherGPUInfo();
    openGLView->retain();
    if (_openGLView) {
        _openGLView->release();
    }
    _openGLView = openGLView;
    _winSizeInPoints = openGLView->getDesignResolutionSize();
    _statsLabelsOutdated = true;
    setGLDefaultValues();
    _eventDispatcher->setEnabled(true);
}

Size Director::getVisibleSize() const {
    return _openGLView ? _openGLView->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const {
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

void Director::setGLDefaultValues() {
    if (_openGLView) {
        _openGLView->setViewPortInPoints(0, 0, _winSizeInPoints.width, _winSizeInPoints.height);
    }
}

void Director::mainLoop() {
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace kite
