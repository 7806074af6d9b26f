#pragma once

#include <cstdint>

#include "kite/2d/Node.h"
#include "kite/math/Mat4.h"
#include "kite/math/Vec3.h"

namespace kite {

class Scene;

// The eye a scene is drawn through. Every scene makes one default camera as its child from the
// director's window size and projection; a camera registers with its scene while it runs, and
// the scene renders its tree once for each visible registered camera, lowest depth first.
// The camera itself draws nothing.
class Camera : public Node {
public:
    // The camera whose pass Scene::render is drawing; null outside it.
    static Camera* _visitingCamera;
    static Camera* getVisitingCamera() { return _visitingCamera; }

    // A default camera (initDefault), depth 0, autoreleased.
    static Camera* create();

    // From the director's window size: the perspective of the 3D projection with the eye on
    // the window's centre line, or the orthographic box of the 2D one. Another projection
    // changes nothing. Answers true.
    bool initDefault();

    // Turns the camera at its position to face the target.
    void lookAt(const Vec3& target, const Vec3& up);

    const Mat4& getProjectionMatrix() const { return _projection; }
    // The inverse of the camera's node-to-world matrix, recomputed when that matrix changed.
    const Mat4& getViewMatrix() const;
    // projection × view.
    const Mat4& getViewProjectionMatrix() const;
    // How far in front of the camera the translation of `transform` lies.
    float getDepthInView(const Mat4& transform) const;

    // Cameras render in ascending depth; a change re-sorts the scene's cameras.
    void setDepth(int32_t depth);
    int32_t getDepth() const { return _depth; }
    // Nodes whose camera mask shares no bit with the flag are skipped in this camera's pass.
    uint16_t getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(uint16_t flag) { _cameraFlag = flag; }

    float getFieldOfView() const { return _fieldOfView; }
    float getNearPlane() const { return _nearPlane; }
    float getFarPlane() const { return _farPlane; }

    // Registers with the scene the camera belongs to, when it is not registered yet.
    void onEnter() override;
    // Unregisters.
    void onExit() override;

    Scene* getRegisteredScene() const { return _scene; }
    // Leaves the current scene's camera list and joins the new one's (null: none).
    void setScene(Scene* scene);

protected:
    Camera() = default;

private:
    void initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    void initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    Scene* _scene = nullptr;
    Mat4 _projection;
    mutable Mat4 _view;
    mutable Mat4 _viewInv;
    mutable Mat4 _viewProjection;
    float _fieldOfView = 0;
    float _zoom[2] = {0, 0};
    float _aspectRatio = 0;
    float _nearPlane = 0;
    float _farPlane = 0;
    mutable bool _viewProjectionDirty = true;
    uint16_t _cameraFlag = 1;
    int32_t _depth = -1;
};

// Render order: a's depth below b's.
bool camera_cmp(const Camera* a, const Camera* b);

}  // namespace kite
