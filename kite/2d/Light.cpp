/*
 * Creates the four kinds of light and keeps each running light in its scene's list. finish runs
 * init and sets the colour; the point and spot creators then set the position and their own
 * parameters only when that succeeded. setScene is where Scene::_lights is edited. It drops the
 * light from the old scene's list and appends it to the new one's, and is called from onEnter,
 * onExit and the destructor. Directional and spot lights take their direction from the
 * node-to-world matrix.
 */
#include "kite/2d/Light.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "kite/2d/Scene.h"
#include "kite/base/Create.h"

namespace kite {
namespace {

// Autoreleases a light that initialised, coloured; deletes one that did not.
template <typename Light>
Light* finish(Light* light, const Color3B& color) {
    return createWith(light, [&color](Light* made) {
        if (!made->init()) {
            return false;
        }
        made->setColor(color);
        return true;
    });
}

// Elements 8 to 10 form the third column, the node's Z axis in world space. With an identity
// transform the result is (0, 0, -1).
Vec3 negatedThirdColumn(const Mat4& transform) {
    return Vec3(-transform.m[8], -transform.m[9], -transform.m[10]);
}

}  // namespace

BaseLight::~BaseLight() {
    // The light leaves its scene's list before it is destroyed, so that list holds no destroyed
    // light.
    setScene(nullptr);
}

void BaseLight::onEnter() {
    // A scene already set, for example by the Scene friend, is kept. Otherwise the light joins the
    // scene found through getScene.
    if (!_scene) {
        setScene(getScene());
    }
    Node::onEnter();
}

void BaseLight::onExit() {
    // A light leaves its scene's list on exit and joins again on the next enter.
    setScene(nullptr);
    Node::onExit();
}

void BaseLight::setScene(Scene* scene) {
    // Setting the same scene again returns here, so push_back never adds this light twice.
    if (_scene == scene) {
        return;
    }
    if (_scene) {
        std::vector<BaseLight*>& lights = _scene->_lights;
        // Erase-remove drops every entry equal to this light.
        lights.erase(std::remove(lights.begin(), lights.end(), this), lights.end());
    }
    _scene = scene;
    if (_scene) {
        _scene->_lights.push_back(this);
    }
}

DirectionLight* DirectionLight::create(const Color3B& color) {
    return finish(new (std::nothrow) DirectionLight(), color);
}

Vec3 DirectionLight::getDirectionInWorld() const {
    return negatedThirdColumn(getNodeToWorldTransform());
}

PointLight* PointLight::create(const Vec3& position, const Color3B& color, float range) {
    // On failure finish gives null, and null is returned without setting any parameters.
    PointLight* light = finish(new (std::nothrow) PointLight(), color);
    if (light) {
        light->setPosition3D(position);
        light->_range = range;
    }
    return light;
}

SpotLight* SpotLight::create(const Vec3& position, const Color3B& color, float innerAngle,
                             float outerAngle, float range) {
    SpotLight* light = finish(new (std::nothrow) SpotLight(), color);
    if (light) {
        light->setPosition3D(position);
        light->_innerAngle = innerAngle;
        light->_outerAngle = outerAngle;
        light->_range = range;
    }
    return light;
}

Vec3 SpotLight::getDirectionInWorld() const {
    return negatedThirdColumn(getNodeToWorldTransform());
}

float SpotLight::getCosInnerAngle() const {
    // The angle is in radians. An inner angle of pi/3 (about 1.047) gives 0.5.
    return std::cos(_innerAngle);
}

float SpotLight::getCosOuterAngle() const {
    return std::cos(_outerAngle);
}

AmbientLight* AmbientLight::create(const Color3B& color) {
    return finish(new (std::nothrow) AmbientLight(), color);
}

}  // namespace kite
