#pragma once

#include <GLES2/gl2.h>

#include <functional>
#include <string>
#include <unordered_map>

#include "kite/base/Ref.h"
#include "kite/base/RefPtr.h"
#include "kite/math/Mat4.h"
#include "kite/math/Vec2.h"
#include "kite/math/Vec3.h"
#include "kite/math/Vec4.h"
#include "kite/renderer/GLProgram.h"

namespace kite {

// The value a program state holds for one of its program's own uniforms, sent by `apply`
// through the program's value cache.
class UniformValue {
public:
    using Callback = std::function<void(GLProgram*, Uniform*)>;

    UniformValue() = default;
    UniformValue(Uniform* uniform, GLProgram* program) : _uniform(uniform), _program(program) {}

    void apply();

    void setFloat(float value);
    void setInt(int value);
    void setVec2(const Vec2& value);
    void setVec3(const Vec3& value);
    void setVec4(const Vec4& value);
    void setMat4(const Mat4& value);
    void setTexture(GLuint textureId, GLuint textureUnit);
    // Called at each apply in place of sending a value.
    void setCallback(const Callback& callback);

    Uniform* getUniform() const { return _uniform; }
    void setUniform(Uniform* uniform) { _uniform = uniform; }

private:
    Uniform* _uniform = nullptr;
    GLProgram* _program = nullptr;
    bool _useCallback = false;
    Callback _callback;
    union {
        GLfloat floats[16];
        GLint intValue;
        struct {
            GLuint textureId;
            GLuint textureUnit;
        } texture;
    } _value = {};
};

// The pointer a program state gives one of its program's attributes, or a callback that
// sets it. Disabled until one of them is set.
class VertexAttribValue {
public:
    using Callback = std::function<void(VertexAttrib*)>;

    VertexAttribValue() = default;
    explicit VertexAttribValue(VertexAttrib* attribute) : _attribute(attribute) {}

    void apply();

    void setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                    const GLvoid* pointer);
    void setCallback(const Callback& callback);

    bool isEnabled() const { return _enabled; }
    VertexAttrib* getVertexAttrib() const { return _attribute; }
    void setVertexAttrib(VertexAttrib* attribute) { _attribute = attribute; }

private:
    VertexAttrib* _attribute = nullptr;
    bool _useCallback = false;
    bool _enabled = false;
    Callback _callback;
    struct {
        GLint size = 0;
        GLenum type = 0;
        GLboolean normalized = GL_FALSE;
        GLsizei stride = 0;
        const GLvoid* pointer = nullptr;
    } _pointer;
};

// A shader program with the values of its own uniforms and attributes. Drawing nodes share
// one state per program, handed out by the program-state cache, so that their render
// commands batch.
class GLProgramState : public Ref {
public:
    // The shared state of the built-in program of that key, or null for an unknown key.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& key);
    // The shared state of the program.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);

    GLProgramState() = default;
    ~GLProgramState() override;

    // Retains the program and makes one value for each of its attributes and own uniforms.
    bool init(GLProgram* program);

    // Makes the program current and sends the built-in uniforms, the attributes and the
    // uniforms.
    void apply(const Mat4& modelView);
    // Makes the program current and sends the built-in uniforms only.
    void applyGLProgram(const Mat4& modelView);
    void applyAttributes(bool applyAttribFlags = true);
    void applyUniforms();

    // The value of one of the program's own uniforms or attributes, or null.
    UniformValue* getUniformValue(const std::string& name);
    VertexAttribValue* getVertexAttribValue(const std::string& name);
    // Nothing happens when the program has no such uniform.
    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformCallback(const std::string& name, const UniformValue::Callback& callback);

    GLProgram* getGLProgram() const { return _glprogram; }
    // The program's own uniforms; a state with any never batches.
    size_t getUniformCount() const { return _uniforms.size(); }
    uint32_t getVertexAttribsFlags() const { return _vertexAttribsFlags; }

private:
    // Looks the descriptors up again in the program when they may have moved.
    void updateUniformsAndAttributes();

    bool _uniformAttributeValueDirty = true;
    std::unordered_map<std::string, GLint> _uniformsByName;
    std::unordered_map<GLint, UniformValue> _uniforms;
    std::unordered_map<std::string, VertexAttribValue> _attributes;
    uint32_t _vertexAttribsFlags = 0;
    RefPtr<GLProgram> _glprogram;
};

}  // namespace kite
