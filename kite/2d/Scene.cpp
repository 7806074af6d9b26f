/*
 * Provides the root node that owns a default camera and renders its tree once per visible camera.
 * The constructor adds the default camera as a child and listens for the director's projection
 * change, so that camera can reset itself. The destructor detaches every camera and light in the
 * scene's lists and removes the listener. render sorts the camera list when it is flagged, then
 * for each visible camera loads that camera's view-projection onto the projection stack, visits
 * the tree, flushes the renderer and pops the stack.
 */
#include "kite/2d/Scene.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "kite/2d/Camera.h"
#include "kite/2d/Light.h"
#include "kite/base/Create.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerCustom.h"
#include "kite/renderer/Renderer.h"

namespace kite {

Scene* Scene::create() {
    return createWith(new (std::nothrow) Scene(), &Scene::init);
}

Scene::Scene() {
    // With the anchor ignored, the scene's origin sits at its position even though the anchor
    // point is the centre.
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _defaultCamera = Camera::create();
    addChild(_defaultCamera);
    // The lambda captures this, so the listener is kept here so the destructor can remove it.
    _event.reset(_eventDispatcher->addCustomEventListener(
        Director::EVENT_PROJECTION_CHANGED,
        [this](EventCustom* event) { onProjectionChanged(event); }));
}

Scene::~Scene() {
    // The loop walks a copy, so it does not depend on whether setScene changes the list during the
    // walk.
    for (Camera* camera : std::vector<Camera*>(_cameras)) {
        camera->setScene(nullptr);
    }
    for (BaseLight* light : std::vector<BaseLight*>(_lights)) {
        light->setScene(nullptr);
    }
    if (_event) {
        _eventDispatcher->removeEventListener(_event);
    }
}

bool Scene::init() {
    setContentSize(_director->getWinSize());
    return true;
}

std::string Scene::getDescription() const {
    char text[48];
    // Text longer than the buffer is cut by snprintf, which always ends the string.
    std::snprintf(text, sizeof(text), "<Scene | tag = %d>", _tag);
    return text;
}

void Scene::removeAllChildren() {
    if (!_defaultCamera) {
        Node::removeAllChildren();
        return;
    }
    // This reference keeps the camera alive while the base class drops every child; the camera is
    // then added back.
    RefPtr<Camera> camera(_defaultCamera);
    Node::removeAllChildren();
    addChild(camera);
}

void Scene::onProjectionChanged(EventCustom*) {
    if (_defaultCamera) {
        _defaultCamera->initDefault();
    }
}

void Scene::render(Renderer* renderer) {
    const Mat4& transform = getNodeToParentTransform();
    if (_cameraOrderDirty) {
        // A stable sort keeps registration order among cameras that compare equal.
        std::stable_sort(_cameras.begin(), _cameras.end(), camera_cmp);
        _cameraOrderDirty = false;
    }
    // A pass may add or remove cameras; the walk goes over the list as it stood, and holds
    // each camera until it is done.
    Vector<Camera*> cameras(static_cast<ssize_t>(_cameras.size()));
    for (Camera* camera : _cameras) {
        cameras.pushBack(camera);
    }
    for (Camera* camera : cameras) {
        if (!camera->isVisible()) {
            continue;
        }
        // This stays set while the tree is visited for this camera and is cleared after the last
        // pass.
        Camera::_visitingCamera = camera;
        _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION,
                              camera->getViewProjectionMatrix());
        visit(renderer, transform, 0);
        // Each camera's commands are flushed under its own projection before the stack is popped.
        renderer->render();
        _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    }
    Camera::_visitingCamera = nullptr;
}

}  // namespace kite
