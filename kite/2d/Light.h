#pragma once

#include <cstdint>

#include "kite/2d/Node.h"
#include "kite/math/Color.h"
#include "kite/math/Vec3.h"

namespace kite {

class Scene;

// The kinds of light, as the lit programs number them.
enum class LightType : int32_t {
    DIRECTIONAL = 0,
    POINT = 1,
    SPOT = 2,
    AMBIENT = 3,
};

// A light in the scene graph. Its colour is the node's displayed colour; it lights the meshes
// whose light mask shares a bit with its light flag. While running it is in its scene's list
// of lights (not retained there: its parent holds it).
class BaseLight : public Node {
public:
    virtual LightType getLightType() const = 0;

    float getIntensity() const { return _intensity; }
    void setIntensity(float intensity) { _intensity = intensity; }
    uint32_t getLightFlag() const { return _lightFlag; }
    void setLightFlag(uint32_t flag) { _lightFlag = flag; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }

    void onEnter() override;
    void onExit() override;

protected:
    BaseLight() = default;
    ~BaseLight() override;

private:
    friend class Scene;

    void setScene(Scene* scene);

    float _intensity = 1.0f;
    uint32_t _lightFlag = 1;
    bool _enabled = true;
    Scene* _scene = nullptr;
};

// Parallel light along the node's negative Z axis; turn the node to aim it.
class DirectionLight : public BaseLight {
public:
    static DirectionLight* create(const Color3B& color);

    LightType getLightType() const override { return LightType::DIRECTIONAL; }
    // The negated third column of the node-to-world matrix.
    Vec3 getDirectionInWorld() const;
};

// Light from the node's position, fading out at its range.
class PointLight : public BaseLight {
public:
    static PointLight* create(const Vec3& position, const Color3B& color, float range);

    LightType getLightType() const override { return LightType::POINT; }
    float getRange() const { return _range; }
    void setRange(float range) { _range = range; }

protected:
    float _range = 0.0f;
};

// A cone of light from the node's position along its negative Z axis; angles in radians
// from the axis.
class SpotLight : public BaseLight {
public:
    static SpotLight* create(const Vec3& position, const Color3B& color, float innerAngle,
                             float outerAngle, float range);

    LightType getLightType() const override { return LightType::SPOT; }
    // The negated third column of the node-to-world matrix.
    Vec3 getDirectionInWorld() const;
    float getRange() const { return _range; }
    float getInnerAngle() const { return _innerAngle; }
    float getOuterAngle() const { return _outerAngle; }
    float getCosInnerAngle() const;
    float getCosOuterAngle() const;

private:
    float _range = 0.0f;
    float _innerAngle = 0.0f;
    float _outerAngle = 0.0f;
};

// Light from everywhere alike.
class AmbientLight : public BaseLight {
public:
    static AmbientLight* create(const Color3B& color);

    LightType getLightType() const override { return LightType::AMBIENT; }
};

}  // namespace kite
