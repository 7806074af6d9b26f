/*
 * Draws one indexed mesh from a vertex buffer and an index buffer, with a program state, a
 * texture, blending, and its own cull and depth settings. It is drawn either alone through
 * execute(), or in a batch of equal material IDs: preBatchDraw once, batchDraw for each command,
 * then postBatchDraw once. Each draw stores the mesh's uniform values, applies the program, then
 * sends the running scene's lights. The GL cull and depth state is read before drawing, changed
 * only where it differs, and put back afterwards. When vertex-array objects are usable, the
 * batched path records the buffers and attribute pointers in a per-command object built on first
 * use.
 */
#include "kite/renderer/MeshCommand.h"

#include <xxhash.h>

#include <algorithm>
#include <vector>

#include "kite/2d/Light.h"
#include "kite/2d/Scene.h"
#include "kite/base/Configuration.h"
#include "kite/base/Director.h"
#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/GLProgram.h"
#include "kite/renderer/GLProgramState.h"
#include "kite/renderer/GLStateCache.h"

namespace kite {
namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

// A light's colour as the lit programs take it, 0 to 1 a channel. Directional and ambient
// lights are scaled by their intensity; point and spot lights give their colour as it is.
Rgb lightColour(const BaseLight* light) {
    // For example, colour (255, 128, 0) on a directional light of intensity 0.5 gives scale
    // 0.5/255 and yields (0.5, 0.251, 0). A point light of the same colour gives (1, 0.502, 0).
    const Color3B& c = light->getDisplayedColor();
    const bool scaled = light->getLightType() == LightType::DIRECTIONAL ||
                        light->getLightType() == LightType::AMBIENT;
    const float scale = (scaled ? light->getIntensity() : 1.0f) / 255.0f;
    return {c.r * scale, c.g * scale, c.b * scale};
}

Vec3 worldPosition(const Node* node) {
    const Mat4 transform = node->getNodeToWorldTransform();
    // Elements 12 to 14 of the node-to-world matrix are its translation, which is the world
    // position of the node's origin.
    return Vec3(transform.m[12], transform.m[13], transform.m[14]);
}

// index counts entries, not floats: entry 2 fills floats 6, 7 and 8.
void put(std::vector<GLfloat>& array, int index, float x, float y, float z) {
    array[index * 3] = x;
    array[index * 3 + 1] = y;
    array[index * 3 + 2] = z;
}

// The light arrays of the lit programs, one entry per light the shaders have room for;
// unused entries stay zero, which lights nothing.
struct LightUniformValues {
    // Caps come from the configuration and are clamped at 0, so a negative setting gives empty
    // arrays.
    int maxDir, maxPoint, maxSpot;
    int dirCount = 0, pointCount = 0, spotCount = 0;
    std::vector<GLfloat> dirColor, dirDirection;
    std::vector<GLfloat> pointColor, pointPosition, pointRangeInverse;
    std::vector<GLfloat> spotColor, spotPosition, spotDirection;
    std::vector<GLfloat> spotInnerCos, spotOuterCos, spotRangeInverse;
    Rgb ambient;

    // The vector constructors zero-fill every array.
    explicit LightUniformValues(const Configuration& configuration)
        : maxDir(std::max(0, configuration.getMaxSupportDirLightInShader())),
          maxPoint(std::max(0, configuration.getMaxSupportPointLightInShader())),
          maxSpot(std::max(0, configuration.getMaxSupportSpotLightInShader())),
          dirColor(maxDir * 3),
          dirDirection(maxDir * 3),
          pointColor(maxPoint * 3),
          pointPosition(maxPoint * 3),
          pointRangeInverse(maxPoint),
          spotColor(maxSpot * 3),
          spotPosition(maxSpot * 3),
          spotDirection(maxSpot * 3),
          spotInnerCos(maxSpot),
          spotOuterCos(maxSpot),
          spotRangeInverse(maxSpot) {}

    // Lights past a type's cap are dropped in list order. Ambient lights have no cap and are
    // summed. A range of 0 gives an infinite inverse.
    void add(BaseLight* light) {
        const Rgb colour = lightColour(light);
        switch (light->getLightType()) {
            case LightType::DIRECTIONAL:
                if (dirCount < maxDir) {
                    Vec3 direction = static_cast<DirectionLight*>(light)->getDirectionInWorld();
                    direction.normalize();
                    put(dirColor, dirCount, colour.r, colour.g, colour.b);
                    put(dirDirection, dirCount, direction.x, direction.y, direction.z);
                    ++dirCount;
                }
                break;
            case LightType::POINT:
                if (pointCount < maxPoint) {
                    auto* point = static_cast<PointLight*>(light);
                    const Vec3 position = worldPosition(point);
                    put(pointColor, pointCount, colour.r, colour.g, colour.b);
                    put(pointPosition, pointCount, position.x, position.y, position.z);
                    pointRangeInverse[pointCount] = 1.0f / point->getRange();
                    ++pointCount;
                }
                break;
            case LightType::SPOT:
                if (spotCount < maxSpot) {
                    auto* spot = static_cast<SpotLight*>(light);
                    const Vec3 position = worldPosition(spot);
                    Vec3 direction = spot->getDirectionInWorld();
                    direction.normalize();
                    put(spotColor, spotCount, colour.r, colour.g, colour.b);
                    put(spotPosition, spotCount, position.x, position.y, position.z);
                    put(spotDirection, spotCount, direction.x, direction.y, direction.z);
                    spotInnerCos[spotCount] = spot->getCosInnerAngle();
                    spotOuterCos[spotCount] = spot->getCosOuterAngle();
                    spotRangeInverse[spotCount] = 1.0f / spot->getRange();
                    ++spotCount;
                }
                break;
            case LightType::AMBIENT:
                ambient.r += colour.r;
                ambient.g += colour.g;
                ambient.b += colour.b;
                break;
        }
    }
};

// Uniforms the program lacks are passed over.
GLint location(GLProgram* program, const char* name) {
    // -1 is the location GL silently ignores.
    const Uniform* uniform = program->getUniform(name);
    return uniform ? uniform->location : -1;
}

// The whole array is sent, zero entries included, so a light dropped since the last draw is
// cleared as well. The count is entries: 9 floats send 3 vec3s.
void send3fv(GLProgram* program, const char* name, const std::vector<GLfloat>& values) {
    program->setUniformLocationWith3fv(location(program, name), values.data(),
                                       static_cast<unsigned>(values.size() / 3));
}

void send1fv(GLProgram* program, const char* name, const std::vector<GLfloat>& values) {
    program->setUniformLocationWith1fv(location(program, name), values.data(),
                                       static_cast<unsigned>(values.size()));
}

void sendLightUniforms(GLProgram* program, const LightUniformValues& v) {
    // A light type with a cap of 0 sends nothing. The ambient colour below is sent every time.
    if (v.maxDir > 0) {
        send3fv(program, "u_DirLightSourceColor", v.dirColor);
        send3fv(program, "u_DirLightSourceDirection", v.dirDirection);
    }
    if (v.maxPoint > 0) {
        send3fv(program, "u_PointLightSourceColor", v.pointColor);
        send3fv(program, "u_PointLightSourcePosition", v.pointPosition);
        send1fv(program, "u_PointLightSourceRangeInverse", v.pointRangeInverse);
    }
    if (v.maxSpot > 0) {
        send3fv(program, "u_SpotLightSourceColor", v.spotColor);
        send3fv(program, "u_SpotLightSourcePosition", v.spotPosition);
        send3fv(program, "u_SpotLightSourceDirection", v.spotDirection);
        send1fv(program, "u_SpotLightSourceInnerAngleCos", v.spotInnerCos);
        send1fv(program, "u_SpotLightSourceOuterAngleCos", v.spotOuterCos);
        send1fv(program, "u_SpotLightSourceRangeInverse", v.spotRangeInverse);
    }
    program->setUniformLocationWith3f(location(program, "u_AmbientLightSourceColor"), v.ambient.r,
                                      v.ambient.g, v.ambient.b);
}

const std::vector<BaseLight*>* runningSceneLights() {
    Scene* scene = Director::getInstance()->getRunningScene();
    // Null when no scene is running or it has no lights, so the caller can skip all light work.
    return scene && !scene->getLights().empty() ? &scene->getLights() : nullptr;
}

void setEnabled(GLenum capability, bool enabled) {
    if (enabled) {
        gl.enable(capability);
    } else {
        gl.disable(capability);
    }
}

}  // namespace

MeshCommand::MeshCommand() {
    _type = Type::MESH_COMMAND;
    // Hashed here so that a command never passed through init still has an ID.
    updateMaterialID();
}

MeshCommand::~MeshCommand() {
    releaseVAO();
}

void MeshCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                       const BlendFunc& blendType, GLuint vertexBuffer, GLuint indexBuffer,
                       GLenum primitive, GLenum indexFormat, ptrdiff_t indexCount,
                       const Mat4& modelView, uint32_t flags) {
    RenderCommand::init(globalOrder, modelView, flags);
    // A vertex-array object records the buffers and the state's attributes: new ones need a
    // new object.
    if (vertexBuffer != _vertexBuffer || indexBuffer != _indexBuffer ||
        glProgramState != _glProgramState) {
        releaseVAO();
    }
    _textureID = textureID;
    _glProgramState = glProgramState;
    _blendType = blendType;
    _vertexBuffer = vertexBuffer;
    _indexBuffer = indexBuffer;
    _primitive = primitive;
    _indexFormat = indexFormat;
    _indexCount = indexCount;
    _mv = modelView;
    updateMaterialID();
}

void MeshCommand::setCullFaceEnabled(bool enabled) {
    _cullFaceEnabled = enabled;
    updateMaterialID();
}

void MeshCommand::setCullFace(GLenum cullFace) {
    _cullFace = cullFace;
    updateMaterialID();
}

void MeshCommand::setDepthTestEnabled(bool enabled) {
    _depthTestEnabled = enabled;
    updateMaterialID();
}

void MeshCommand::setDepthWriteEnabled(bool enabled) {
    _depthWriteEnabled = enabled;
    updateMaterialID();
}

// The render state belongs to the material: a batch sets it once and restores it once, so
// meshes wanting another state must not join it.
void MeshCommand::updateMaterialID() {
    // Every field is widened to 64 bits, so the pointer fits and the key has no padding: ten
    // fields make 80 bytes. Equal IDs need the same state pointer, buffers, texture, blending and
    // render settings.
    const uint64_t key[] = {
        reinterpret_cast<uintptr_t>(_glProgramState),
        _textureID,
        _blendType.src,
        _blendType.dst,
        _vertexBuffer,
        _indexBuffer,
        _cullFaceEnabled,
        _cullFace,
        _depthTestEnabled,
        _depthWriteEnabled,
    };
    _materialID = XXH32(key, sizeof key, 0);
}

void MeshCommand::applyRenderState() {
    // The live GL values are queried on every call, not taken from the state cache, and stored so
    // restoreRenderState can put them back.
    _renderStateCullFaceEnabled = gl.isEnabled(GL_CULL_FACE);
    _renderStateDepthTest = gl.isEnabled(GL_DEPTH_TEST);
    GLboolean depthWrite = GL_FALSE;
    gl.getBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    _renderStateDepthWrite = depthWrite;
    // GL_BACK stays as the result if the query writes nothing.
    GLint cullFace = GL_BACK;
    gl.getIntegerv(GL_CULL_FACE_MODE, &cullFace);
    _renderStateCullFace = static_cast<GLenum>(cullFace);

    if (_cullFaceEnabled != _renderStateCullFaceEnabled) {
        setEnabled(GL_CULL_FACE, _cullFaceEnabled);
    }
    if (_cullFace != _renderStateCullFace) {
        gl.cullFace(_cullFace);
    }
    if (_depthTestEnabled != _renderStateDepthTest) {
        setEnabled(GL_DEPTH_TEST, _depthTestEnabled);
    }
    if (_depthWriteEnabled != _renderStateDepthWrite) {
        gl.depthMask(_depthWriteEnabled);
    }
}

void MeshCommand::restoreRenderState() {
    // Restores exactly the settings applyRenderState changed, using the values it stored, so it
    // must follow a call of it.
    if (_cullFaceEnabled != _renderStateCullFaceEnabled) {
        setEnabled(GL_CULL_FACE, _renderStateCullFaceEnabled);
    }
    if (_cullFace != _renderStateCullFace) {
        gl.cullFace(_renderStateCullFace);
    }
    if (_depthTestEnabled != _renderStateDepthTest) {
        setEnabled(GL_DEPTH_TEST, _renderStateDepthTest);
    }
    if (_depthWriteEnabled != _renderStateDepthWrite) {
        gl.depthMask(_renderStateDepthWrite);
    }
}

void MeshCommand::buildVAO() {
    releaseVAO();
    gl.genVertexArraysOES(1, &_vao);
    // The order matters. The object is bound before the array buffer, pointers and element buffer
    // are set, so all of them are recorded into it.
    GL::bindVAO(_vao);
    gl.bindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    // The pointers first: they bring the state's attribute flags up to date.
    _glProgramState->applyAttributes(false);
    // Raw calls: the state cache's mask describes the default vertex array, not this one.
    const uint32_t flags = _glProgramState->getVertexAttribsFlags();
    // Attribute pointers are set first, which brings the mask up to date before it is read here.
    for (int i = 0; i < GL::MAX_VERTEX_ATTRIBS; ++i) {
        if (flags & (1u << i)) {
            gl.enableVertexAttribArray(i);
        }
    }
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    // The object is unbound before the element buffer is cleared; otherwise the 0 would be
    // recorded into the object in place of the index buffer.
    GL::bindVAO(0);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void MeshCommand::releaseVAO() {
    if (_vao) {
        gl.deleteVertexArraysOES(1, &_vao);
        _vao = 0;
        // GL reverts a bound object to 0 when it is deleted, and this keeps the state cache in
        // line with that.
        GL::bindVAO(0);
    }
}

void MeshCommand::preBatchDraw() {
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    // The object is built on the first batched draw once usable, and again after init has released
    // it.
    if (_vao == 0 && GL::vertexArrayObjectsUsable()) {
        buildVAO();
    }
    if (_vao) {
        GL::bindVAO(_vao);
    } else {
        // Without an object, the attributes are pointed into the bound vertex buffer and the
        // default array's mask is enabled.
        gl.bindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        _glProgramState->applyAttributes(true);
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    }
}

void MeshCommand::setUniformValues() {
    // The colour is set on every draw. The palette is set only when present and non-empty.
    _glProgramState->setUniformVec4("u_color", _displayColor);
    if (!_matrixPalette || _matrixPaletteSize <= 0) {
        return;
    }
    if (UniformValue* palette = _glProgramState->getUniformValue("u_matrixPalette")) {
        // The state outlives this command and its palette: the callback keeps its own copy.
        palette->setCallback(
            [rows = std::vector<Vec4>(_matrixPalette, _matrixPalette + _matrixPaletteSize)](
                GLProgram*, Uniform* uniform) {
                // This is a raw GL call on the current program, so the callback only works after
                // applyGLProgram has made the program current. The count is the number of vec4
                // rows.
                gl.uniform4fv(uniform->location, static_cast<GLsizei>(rows.size()),
                              reinterpret_cast<const GLfloat*>(rows.data()));
            });
    }
}

void MeshCommand::batchDraw() {
    applyRenderState();
    setUniformValues();
    // The program is applied before the uniforms and lights, because both of those write to the
    // current program.
    _glProgramState->applyGLProgram(_mv);
    _glProgramState->applyUniforms();
    // Lights go after applyUniforms. For a mesh without normals this overwrites the u_color just
    // sent with the ambient-tinted colour.
    setLightUniforms();
    drawElements();
}

void MeshCommand::postBatchDraw() {
    restoreRenderState();
    // Clears whichever binding preBatchDraw made: the object, or the two raw buffers.
    if (_vao) {
        GL::bindVAO(0);
    } else {
        gl.bindBuffer(GL_ARRAY_BUFFER, 0);
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void MeshCommand::execute() {
    applyRenderState();
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    // Drawn from the default vertex array, which takes the attributes and the index buffer.
    GL::bindVAO(0);
    gl.bindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    setUniformValues();
    // apply enables the mask through GL::enableVertexAttribs, which also binds VAO 0, and points
    // the attributes into the vertex buffer bound just above.
    _glProgramState->apply(_mv);
    setLightUniforms();
    // The index buffer is bound while the default array is current, so drawElements reads from it.
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    drawElements();
    restoreRenderState();
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void MeshCommand::drawElements() {
    // The null pointer is offset 0 into the bound element buffer.
    gl.drawElements(_primitive, static_cast<GLsizei>(_indexCount), _indexFormat, nullptr);
}

void MeshCommand::setLightUniforms() {
    const std::vector<BaseLight*>* lights = runningSceneLights();
    if (!lights) {
        return;
    }
    const auto lit = [this](const BaseLight* light) {
        // A light counts when it is enabled and its flag shares a bit with the mask; for example,
        // flag 0b11 against mask 0b01 is lit.
        return light->isEnabled() && (light->getLightFlag() & _lightMask) != 0;
    };
    GLProgram* program = _glProgramState->getGLProgram();
    // Without normals only the ambient light can tint the mesh.
    if (!(_glProgramState->getVertexAttribsFlags() & GL::VERTEX_ATTRIB_FLAG_NORMAL)) {
        Rgb ambient;
        for (const BaseLight* light : *lights) {
            if (lit(light) && light->getLightType() == LightType::AMBIENT) {
                const Rgb colour = lightColour(light);
                ambient.r += colour.r;
                ambient.g += colour.g;
                ambient.b += colour.b;
            }
        }
        // The colour is scaled per channel by the summed ambient light, and alpha is kept. Display
        // colour (1, 1, 1, 1) under one white ambient light of intensity 0.5 gives (0.5, 0.5, 0.5,
        // 1). With no ambient light the mesh turns black.
        program->setUniformLocationWith4f(location(program, "u_color"), _displayColor.x * ambient.r,
                                          _displayColor.y * ambient.g, _displayColor.z * ambient.b,
                                          _displayColor.w);
        return;
    }
    // The arrays are built fresh on every draw from the caps in force now.
    LightUniformValues values(*Configuration::getInstance());
    for (BaseLight* light : *lights) {
        if (lit(light)) {
            values.add(light);
        }
    }
    sendLightUniforms(program, values);
}

}  // namespace kite
