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
    resetMatrixStack();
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

std::vector<Mat4>* Director::matrixStack(MATRIX_STACK_TYPE type) {
    switch (type) {
        case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW:
            return &_modelViewMatrixStack;
        case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
            return &_projectionMatrixStack;
        case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
            return &_textureMatrixStack;
    }
    return nullptr;
}

void Director::pushMatrix(MATRIX_STACK_TYPE type) {
    if (std::vector<Mat4>* stack = matrixStack(type)) {
        stack->push_back(stack->back());
    }
}

void Director::popMatrix(MATRIX_STACK_TYPE type) {
    std::vector<Mat4>* stack = matrixStack(type);
    if (!stack) {
        return;
    }
    if (stack->size() == 1) {
        log("Director: refused to pop the last matrix of stack %d", static_cast<int>(type));
        return;
    }
    stack->pop_back();
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type) {
    loadMatrix(type, Mat4::IDENTITY);
}

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
    if (std::vector<Mat4>* stack = matrixStack(type)) {
        stack->back() = mat;
    }
}

void Director::multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
    if (std::vector<Mat4>* stack = matrixStack(type)) {
        stack->back().multiply(mat);
    }
}

const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const {
    switch (type) {
        case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
            return _projectionMatrixStack.back();
        case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
            return _textureMatrixStack.back();
        default:
            return _modelViewMatrixStack.back();
    }
}

void Director::resetMatrixStack() {
    for (std::vector<Mat4>* stack :
         {&_modelViewMatrixStack, &_projectionMatrixStack, &_textureMatrixStack}) {
        stack->assign(1, Mat4::IDENTITY);
    }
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
