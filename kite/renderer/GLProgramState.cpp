/*
 * Holds, for one shader program, the value each of its own uniforms and vertex attributes should
 * take, and sends those values at draw time. UniformValue and VertexAttribValue each pair a
 * descriptor pointer from the program with either a stored value or a callback, and apply() sends
 * whichever is active. GLProgramState keys uniform values by location, with a name-to-location map
 * beside them, and attribute values by name. The apply and get methods first call
 * updateUniformsAndAttributes, which re-points those values at the program's current descriptors
 * and rebuilds the attribute mask while the state is marked dirty. Shared instances come from
 * GLProgramStateCache, one per program.
 */
#include "kite/renderer/GLProgramState.h"

#include <cstring>

#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/GLProgramCache.h"
#include "kite/renderer/GLProgramStateCache.h"
#include "kite/renderer/GLStateCache.h"

namespace kite {

// A value with no descriptor sends nothing. In callback mode the stored value is ignored and the
// callback does the sending; an empty callback sends nothing at all.
void UniformValue::apply() {
    if (!_uniform) {
        return;
    }
    if (_useCallback) {
        if (_callback) {
            _callback(_program, _uniform);
        }
        return;
    }
    // The union member read is chosen by the uniform's GL type, not by the setter last used. The
    // caller must pick the matching setter: setFloat on a GL_INT uniform would send the float's
    // bits as an int.
    const GLint location = _uniform->location;
    const GLfloat* f = _value.floats;
    switch (_uniform->type) {
        case GL_INT:
            _program->setUniformLocationWith1i(location, _value.intValue);
            break;
        case GL_FLOAT:
            _program->setUniformLocationWith1f(location, f[0]);
            break;
        case GL_FLOAT_VEC2:
            _program->setUniformLocationWith2f(location, f[0], f[1]);
            break;
        case GL_FLOAT_VEC3:
            _program->setUniformLocationWith3f(location, f[0], f[1], f[2]);
            break;
        case GL_FLOAT_VEC4:
            _program->setUniformLocationWith4f(location, f[0], f[1], f[2], f[3]);
            break;
        case GL_FLOAT_MAT4:
            _program->setUniformLocationWithMatrix4fv(location, f, 1);
            break;
        // A sampler uniform receives the unit number, not the texture name. The texture is then
        // bound to that unit through the GL state cache, so a repeated bind of the same name makes
        // no GL call.
        case GL_SAMPLER_2D:
            _program->setUniformLocationWith1i(location, _value.texture.textureUnit);
            GL::bindTexture2DN(_value.texture.textureUnit, _value.texture.textureId);
            break;
        case GL_SAMPLER_CUBE:
            _program->setUniformLocationWith1i(location, _value.texture.textureUnit);
            GL::bindTextureN(_value.texture.textureUnit, _value.texture.textureId,
                             GL_TEXTURE_CUBE_MAP);
            break;
        // Types not listed here, for example GL_BOOL or GL_FLOAT_MAT3, are never sent.
        default:
            break;
    }
}

// Each setter stores its value and leaves callback mode, but keeps the old callback object until
// setCallback replaces it.
void UniformValue::setFloat(float value) {
    _value.floats[0] = value;
    _useCallback = false;
}

void UniformValue::setInt(int value) {
    _value.intValue = value;
    _useCallback = false;
}

void UniformValue::setVec2(const Vec2& value) {
    _value.floats[0] = value.x;
    _value.floats[1] = value.y;
    _useCallback = false;
}

void UniformValue::setVec3(const Vec3& value) {
    _value.floats[0] = value.x;
    _value.floats[1] = value.y;
    _value.floats[2] = value.z;
    _useCallback = false;
}

void UniformValue::setVec4(const Vec4& value) {
    _value.floats[0] = value.x;
    _value.floats[1] = value.y;
    _value.floats[2] = value.z;
    _value.floats[3] = value.w;
    _useCallback = false;
}

// Copies the matrix's elements in storage order, and the GL_FLOAT_MAT4 case sends them as one
// matrix.
void UniformValue::setMat4(const Mat4& value) {
    std::memcpy(_value.floats, value.m, sizeof value.m);
    _useCallback = false;
}

void UniformValue::setTexture(GLuint textureId, GLuint textureUnit) {
    _value.texture.textureId = textureId;
    _value.texture.textureUnit = textureUnit;
    _useCallback = false;
}

void UniformValue::setCallback(const Callback& callback) {
    _callback = callback;
    _useCallback = true;
}

// Nothing is sent until setPointer or setCallback has enabled the value. With a vertex buffer
// bound, GL reads the pointer as a byte offset into it, so callers bind GL_ARRAY_BUFFER first.
void VertexAttribValue::apply() {
    if (!_enabled || !_attribute) {
        return;
    }
    if (_useCallback) {
        if (_callback) {
            _callback(_attribute);
        }
        return;
    }
    gl.vertexAttribPointer(_attribute->index, _pointer.size, _pointer.type, _pointer.normalized,
                           _pointer.stride, _pointer.pointer);
}

// Setting a pointer also enables the attribute. Its bit joins the state's mask the next time the
// state refreshes, which getVertexAttribValue has already scheduled.
void VertexAttribValue::setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                   const GLvoid* pointer) {
    _pointer.size = size;
    _pointer.type = type;
    _pointer.normalized = normalized;
    _pointer.stride = stride;
    _pointer.pointer = pointer;
    _useCallback = false;
    _enabled = true;
}

void VertexAttribValue::setCallback(const Callback& callback) {
    _callback = callback;
    _useCallback = true;
    _enabled = true;
}

// A key the program cache does not know gives null rather than a new state.
GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& key) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(key);
    return program ? getOrCreateWithGLProgram(program) : nullptr;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    return GLProgramStateCache::getInstance()->getGLProgramState(program);
}

GLProgramState::~GLProgramState() = default;

// Clears all three maps, so calling init again rebuilds every value from the new program. Uniforms
// are keyed by GL location, and _uniformsByName turns a name into that key.
bool GLProgramState::init(GLProgram* program) {
    _glprogram.reset(program);
    _attributes.clear();
    _uniforms.clear();
    _uniformsByName.clear();
    for (const auto& entry : program->getVertexAttribs()) {
        _attributes[entry.first] = VertexAttribValue(program->getVertexAttrib(entry.first));
    }
    for (const auto& entry : program->getUserUniforms()) {
        Uniform* uniform = program->getUniform(entry.first);
        _uniforms[uniform->location] = UniformValue(uniform, program);
        _uniformsByName[entry.first] = uniform->location;
    }
    // Forces the first apply or lookup to compute the attribute mask.
    _uniformAttributeValueDirty = true;
    return true;
}

// Does nothing unless dirty. It looks each descriptor up again by name, so values stay pointed at
// the program's current descriptor objects. It then rebuilds the mask from enabled values only.
// For example, enabled attributes at locations 0 and 2 give flags 0b101 = 5.
void GLProgramState::updateUniformsAndAttributes() {
    if (!_uniformAttributeValueDirty) {
        return;
    }
    for (const auto& entry : _uniformsByName) {
        _uniforms[entry.second].setUniform(_glprogram->getUniform(entry.first));
    }
    _vertexAttribsFlags = 0;
    for (auto& entry : _attributes) {
        VertexAttribValue& value = entry.second;
        value.setVertexAttrib(_glprogram->getVertexAttrib(entry.first));
        if (value.isEnabled() && value.getVertexAttrib()) {
            // The bit number is the attribute location. GL::enableVertexAttribs only looks at bits
            // 0 to 15.
            _vertexAttribsFlags |= 1u << value.getVertexAttrib()->index;
        }
    }
    _uniformAttributeValueDirty = false;
}

// The program is made current first, because the uniform and attribute calls that follow act on
// the current program.
void GLProgramState::apply(const Mat4& modelView) {
    applyGLProgram(modelView);
    applyAttributes(true);
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView) {
    updateUniformsAndAttributes();
    _glprogram->use();
    _glprogram->setUniformsForBuiltins(modelView);
}

// false is for recording into a vertex-array object, where the caller enables the arrays itself.
// An empty mask returns before any pointer is set.
void GLProgramState::applyAttributes(bool applyAttribFlags) {
    updateUniformsAndAttributes();
    if (_vertexAttribsFlags == 0) {
        return;
    }
    if (applyAttribFlags) {
        GL::enableVertexAttribs(_vertexAttribsFlags);
    }
    for (auto& entry : _attributes) {
        entry.second.apply();
    }
}

void GLProgramState::applyUniforms() {
    updateUniformsAndAttributes();
    for (auto& entry : _uniforms) {
        entry.second.apply();
    }
}

// The pointer stays usable until init runs again, because unordered_map elements do not move when
// the map rehashes.
UniformValue* GLProgramState::getUniformValue(const std::string& name) {
    updateUniformsAndAttributes();
    auto it = _uniformsByName.find(name);
    return it != _uniformsByName.end() ? &_uniforms[it->second] : nullptr;
}

// The state is marked dirty even when the caller only reads, so the next apply rebuilds the mask
// in case the value was enabled.
VertexAttribValue* GLProgramState::getVertexAttribValue(const std::string& name) {
    updateUniformsAndAttributes();
    auto it = _attributes.find(name);
    if (it == _attributes.end()) {
        return nullptr;
    }
    // Enabling an attribute changes the flags.
    _uniformAttributeValueDirty = true;
    return &it->second;
}

void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value) {
    if (UniformValue* uniform = getUniformValue(name)) {
        uniform->setVec4(value);
    }
}

void GLProgramState::setUniformCallback(const std::string& name,
                                        const UniformValue::Callback& callback) {
    if (UniformValue* uniform = getUniformValue(name)) {
        uniform->setCallback(callback);
    }
}

}  // namespace kite
