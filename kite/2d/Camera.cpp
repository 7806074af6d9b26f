/*
 * Builds cameras from the director's projection and keeps their matrices. The projection comes
 * from initPerspective or initOrthographic, the view is the inverse of the node's world transform,
 * and their product is cached and rebuilt only when either changes. Cameras join their scene's
 * camera list on enter and leave it on exit; a depth change marks the scene's camera order dirty,
 * and camera_cmp orders by ascending depth.
 */
#include "kite/2d/Camera.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "kite/2d/Scene.h"
#include "kite/base/Director.h"
#include "kite/math/Quaternion.h"

namespace kite {

Camera* Camera::_visitingCamera = nullptr;

Camera* Camera::create() {
    auto* camera = new (std::nothrow) Camera();
    if (!camera) {
        return nullptr;
    }
    camera->initDefault();
    camera->autorelease();
    camera->setDepth(0);
    return camera;
}

bool Camera::initDefault() {
    Director* director = Director::getInstance();
    const Size& size = director->getWinSize();
    switch (director->getProjection()) {
        case Director::Projection::_3D: {
            const float zEye = director->getZEye();
            // The far plane lies half the window height beyond the eye, so the z = 0 plane the
            // camera looks at, zEye away, falls inside the frustum.
            initPerspective(60, size.width / size.height, 10, zEye + size.height / 2);
            setPosition3D(Vec3(size.width / 2, size.height / 2, zEye));
            lookAt(Vec3(size.width / 2, size.height / 2, 0), Vec3(0, 1, 0));
            break;
        }
        case Director::Projection::_2D:
            // Spans the window from the origin, with depth from -1024 to 1024.
            initOrthographic(size.width, size.height, -1024, 1024);
            setPosition3D(Vec3::ZERO);
            setRotation3D(Vec3::ZERO);
            break;
        // Leaves the projection and pose as they are.
        case Director::Projection::CUSTOM:
            break;
    }
    return true;
}

void Camera::initPerspective(float fieldOfView, float aspectRatio, float nearPlane,
                             float farPlane) {
    _fieldOfView = fieldOfView;
    _aspectRatio = aspectRatio;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    Mat4::createPerspective(fieldOfView, aspectRatio, nearPlane, farPlane, &_projection);
    _viewProjectionDirty = true;
}

void Camera::initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    _zoom[0] = zoomX;
    _zoom[1] = zoomY;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    // Off-centre from 0, so the origin sits at the bottom-left corner of the view.
    Mat4::createOrthographicOffCenter(0, zoomX, 0, zoomY, nearPlane, farPlane, &_projection);
    _viewProjectionDirty = true;
}

void Camera::lookAt(const Vec3& target, const Vec3& up) {
    // The look-at view's rotation rows are the camera's axes; the camera turns by its transpose.
    Mat4 rotation;
    Mat4::createLookAt(getPosition3D(), target, up, &rotation);
    // Translation dropped so that only the rotation reaches the quaternion.
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0;
    rotation.transpose();
    Quaternion q;
    Quaternion::createFromRotationMatrix(rotation, &q);
    setRotation3D(q.toRotation3D());
}

const Mat4& Camera::getViewMatrix() const {
    const Mat4 viewInv = getNodeToWorldTransform();
    // A bitwise comparison is cheaper than an inversion; any change in the world transform
    // triggers a new inverse and marks the product dirty.
    if (std::memcmp(viewInv.m, _viewInv.m, sizeof(viewInv.m)) != 0) {
        _viewProjectionDirty = true;
        _viewInv = viewInv;
        _view = viewInv.getInversed();
    }
    return _view;
}

const Mat4& Camera::getViewProjectionMatrix() const {
    // Called for its side effect: it refreshes _view and may set the dirty flag.
    getViewMatrix();
    if (_viewProjectionDirty) {
        _viewProjectionDirty = false;
        Mat4::multiply(_projection, _view, &_viewProjection);
    }
    return _viewProjection;
}

float Camera::getDepthInView(const Mat4& transform) const {
    const Mat4& view = getViewMatrix();
    // Row 2 of the view, with the translation of the transform.
    return -(view.m[2] * transform.m[12] + view.m[6] * transform.m[13] +
             view.m[10] * transform.m[14] + view.m[14]);
}

void Camera::setDepth(int32_t depth) {
    if (_depth == depth) {
        return;
    }
    _depth = depth;
    // Without a scene the depth is only stored.
    if (_scene) {
        _scene->setCameraOrderDirty();
    }
}

void Camera::onEnter() {
    if (!_scene) {
        // A camera placed without an explicit scene joins the scene found above it.
        if (Scene* scene = getScene()) {
            setScene(scene);
        }
    }
    Node::onEnter();
}

void Camera::onExit() {
    setScene(nullptr);
    Node::onExit();
}

// Removes the camera from the old scene's list and adds it to the new one at most once; the order
// is marked dirty only when the camera is actually added.
void Camera::setScene(Scene* scene) {
    if (_scene == scene) {
        return;
    }
    if (_scene) {
        std::vector<Camera*>& cameras = _scene->_cameras;
        auto found = std::find(cameras.begin(), cameras.end(), this);
        if (found != cameras.end()) {
            cameras.erase(found);
        }
        _scene = nullptr;
    }
    if (scene) {
        _scene = scene;
        std::vector<Camera*>& cameras = scene->_cameras;
        if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) {
            cameras.push_back(this);
            scene->setCameraOrderDirty();
        }
    }
}

bool camera_cmp(const Camera* a, const Camera* b) {
    return a->getDepth() < b->getDepth();
}

}  // namespace kite
