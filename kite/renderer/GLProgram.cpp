/*
 * Builds a GL program by compiling each shader from a precision header, the built-in uniform
 * declarations and the caller's source, then linking it with fixed attribute locations. After the
 * link it records the active attributes, the user uniforms and the locations of the built-in "KT_"
 * uniforms. The expected order is initWithByteArrays, then link, then updateUniforms; each draw
 * then calls use and setUniformsForBuiltins. Every uniform setter passes through
 * updateUniformLocation, whose per-location byte cache skips GL calls that would resend the value
 * already sent. That cache is emptied on each init.
 */
#include "kite/renderer/GLProgram.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "kite/base/Director.h"
#include "kite/base/Log.h"
#include "kite/math/RandomHelper.h"
#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/GLStateCache.h"

namespace kite {

// Keys under which GLProgramCache stores the built-in programs; each appears in one row of its
// table.
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP =
    "ShaderPositionTextureColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST =
    "ShaderPositionTextureColorAlphaTest";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV =
    "ShaderPositionTextureColorAlphaTest_NoMV";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE =
    "ShaderPositionColorTexAsPointsize";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
const char* const GLProgram::SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
const char* const GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR =
    "ShaderPositionLengthTextureColor";
const char* const GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL = "ShaderLabelDFNormal";
const char* const GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW = "ShaderLabelDFGlow";
const char* const GLProgram::SHADER_NAME_POSITION_GRAYSCALE = "ShaderUIGrayScale";
const char* const GLProgram::SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
const char* const GLProgram::SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
const char* const GLProgram::SHADER_3D_POSITION = "Shader3DPosition";
const char* const GLProgram::SHADER_3D_POSITION_TEXTURE = "Shader3DPositionTexture";
const char* const GLProgram::SHADER_3D_SKINPOSITION_TEXTURE = "Shader3DSkinPositionTexture";
const char* const GLProgram::SHADER_3D_POSITION_NORMAL = "Shader3DPositionNormal";
const char* const GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE = "Shader3DPositionNormalTexture";
const char* const GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE =
    "Shader3DSkinPositionNormalTexture";
const char* const GLProgram::SHADER_3D_PARTICLE_COLOR = "Shader3DParticleColor";
const char* const GLProgram::SHADER_3D_PARTICLE_TEXTURE = "Shader3DParticleTexture";
const char* const GLProgram::SHADER_3D_SKYBOX = "Shader3DSkybox";
const char* const GLProgram::SHADER_3D_TERRAIN = "Shader3DTerrain";

// Looked up by updateUniforms. All but KT_AmbientColor are declared in kBuiltInUniforms, so the
// ambient color is found only in a source that declares it itself.
const char* const GLProgram::UNIFORM_NAME_AMBIENT_COLOR = "KT_AmbientColor";
const char* const GLProgram::UNIFORM_NAME_P_MATRIX = "KT_PMatrix";
const char* const GLProgram::UNIFORM_NAME_MV_MATRIX = "KT_MVMatrix";
const char* const GLProgram::UNIFORM_NAME_MVP_MATRIX = "KT_MVPMatrix";
const char* const GLProgram::UNIFORM_NAME_NORMAL_MATRIX = "KT_NormalMatrix";
const char* const GLProgram::UNIFORM_NAME_TIME = "KT_Time";
const char* const GLProgram::UNIFORM_NAME_SIN_TIME = "KT_SinTime";
const char* const GLProgram::UNIFORM_NAME_COS_TIME = "KT_CosTime";
const char* const GLProgram::UNIFORM_NAME_RANDOM01 = "KT_Random01";
const char* const GLProgram::UNIFORM_NAME_SAMPLER0 = "KT_Texture0";
const char* const GLProgram::UNIFORM_NAME_SAMPLER1 = "KT_Texture1";
const char* const GLProgram::UNIFORM_NAME_SAMPLER2 = "KT_Texture2";
const char* const GLProgram::UNIFORM_NAME_SAMPLER3 = "KT_Texture3";

// Bound to the VERTEX_ATTRIB_* locations before each link, so vertex data set up at those
// locations fits every program using these names.
const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD1 = "a_texCoord1";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD2 = "a_texCoord2";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD3 = "a_texCoord3";
const char* const GLProgram::ATTRIBUTE_NAME_NORMAL = "a_normal";

namespace {

// Placed first in every shader: vertex stages get high precision, fragment stages medium.
const char* const kVertexPrecision = "precision highp float;\n precision highp int;\n";
const char* const kFragmentPrecision = "precision mediump float;\n precision mediump int;\n";
// Placed second in every shader, so sources use the KT_ uniforms without declaring them. A
// declared but unused uniform is not active, and its location reads -1 in updateUniforms.
const char* const kBuiltInUniforms =
    "uniform mat4 KT_PMatrix;\n"
    "uniform mat4 KT_MVMatrix;\n"
    "uniform mat4 KT_MVPMatrix;\n"
    "uniform mat3 KT_NormalMatrix;\n"
    "uniform vec4 KT_Time;\n"
    "uniform vec4 KT_SinTime;\n"
    "uniform vec4 KT_CosTime;\n"
    "uniform vec4 KT_Random01;\n"
    "uniform sampler2D KT_Texture0;\n"
    "uniform sampler2D KT_Texture1;\n"
    "uniform sampler2D KT_Texture2;\n"
    "uniform sampler2D KT_Texture3;\n"
    "//KT INCLUDES END\n\n";

// Names of the built-in uniforms by their index.
const char* const* const kBuiltInNames[GLProgram::UNIFORM_MAX] = {
    &GLProgram::UNIFORM_NAME_AMBIENT_COLOR, &GLProgram::UNIFORM_NAME_P_MATRIX,
    &GLProgram::UNIFORM_NAME_MV_MATRIX,     &GLProgram::UNIFORM_NAME_MVP_MATRIX,
    &GLProgram::UNIFORM_NAME_NORMAL_MATRIX, &GLProgram::UNIFORM_NAME_TIME,
    &GLProgram::UNIFORM_NAME_SIN_TIME,      &GLProgram::UNIFORM_NAME_COS_TIME,
    &GLProgram::UNIFORM_NAME_RANDOM01,      &GLProgram::UNIFORM_NAME_SAMPLER0,
    &GLProgram::UNIFORM_NAME_SAMPLER1,      &GLProgram::UNIFORM_NAME_SAMPLER2,
    &GLProgram::UNIFORM_NAME_SAMPLER3,
};

// The info log of a shader or a program, read with the matching pair of GL calls (both
// pairs have the same signatures).
std::string infoLog(GLuint object, decltype(gl.getShaderiv) getiv,
                    decltype(gl.getShaderInfoLog) getInfoLog) {
    // The reported length counts the terminating null. Zero or less means there is no log, and an
    // empty string is returned without a second call.
    GLint length = 0;
    getiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    std::string text(static_cast<size_t>(length), '\0');
    getInfoLog(object, length, nullptr, &text[0]);
    // The driver writes a null inside the buffer, and the resize trims at the first one; a length
    // of 12 for an 11-character log leaves 11 characters.
    text.resize(std::strlen(text.c_str()));
    return text;
}

}  // namespace

// Shaders are nonzero here only when link never ran, because link zeroes both handles.
GLProgram::~GLProgram() {
    if (_vertShader) {
        gl.deleteShader(_vertShader);
    }
    if (_fragShader) {
        gl.deleteShader(_fragShader);
    }
    if (_program) {
        GL::deleteProgram(_program);
    }
}

// The program object is created before any compile, so after a failure _program still exists and
// the destructor deletes it. A vertex failure stops before the fragment source is compiled, and
// nothing gets attached. Two null sources give a program without shaders and return true.
bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    _program = gl.createProgram();
    _vertShader = 0;
    _fragShader = 0;
    if (vertexSource && !compileShader(&_vertShader, GL_VERTEX_SHADER, vertexSource)) {
        log("GLProgram: the vertex shader of program %u does not compile", _program);
        return false;
    }
    if (fragmentSource && !compileShader(&_fragShader, GL_FRAGMENT_SHADER, fragmentSource)) {
        log("GLProgram: the fragment shader of program %u does not compile", _program);
        return false;
    }
    if (_vertShader) {
        gl.attachShader(_program, _vertShader);
    }
    if (_fragShader) {
        gl.attachShader(_program, _fragShader);
    }
    // Cached values belong to the locations of the previous link. Without this clear, the first
    // set of an equal value to a reused location would be skipped.
    _uniformValues.clear();
    return true;
}

// A null source returns false without creating a shader, so *shader keeps the 0 set by
// initWithByteArrays.
bool GLProgram::compileShader(GLuint* shader, GLenum type, const char* source) {
    if (!source) {
        return false;
    }
    // The three strings are compiled in order: the stage's precision header, the built-in uniform
    // declarations, then the caller's source.
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? kVertexPrecision : kFragmentPrecision,
        kBuiltInUniforms,
        source,
    };
    *shader = gl.createShader(type);
    // The null length array makes GL read each string up to its terminator.
    gl.shaderSource(*shader, 3, sources, nullptr);
    gl.compileShader(*shader);
    GLint status = GL_FALSE;
    gl.getShaderiv(*shader, GL_COMPILE_STATUS, &status);
    // On failure the shader is deleted and *shader zeroed, so initWithByteArrays attaches nothing
    // and the destructor does not delete it again.
    if (status != GL_TRUE) {
        log("GLProgram: %s shader compile error:\n%s",
            type == GL_VERTEX_SHADER ? "vertex" : "fragment",
            infoLog(*shader, gl.getShaderiv, gl.getShaderInfoLog).c_str());
        gl.deleteShader(*shader);
        *shader = 0;
        return false;
    }
    return true;
}

// Bindings take effect only at the next link, which is why link calls this first. Names a shader
// does not declare are bound without effect.
void GLProgram::bindPredefinedVertexAttribs() {
    const struct {
        const char* name;
        GLuint location;
    } attributes[] = {
        {ATTRIBUTE_NAME_POSITION, VERTEX_ATTRIB_POSITION},
        {ATTRIBUTE_NAME_COLOR, VERTEX_ATTRIB_COLOR},
        {ATTRIBUTE_NAME_TEX_COORD, VERTEX_ATTRIB_TEX_COORD},
        {ATTRIBUTE_NAME_TEX_COORD1, VERTEX_ATTRIB_TEX_COORD1},
        {ATTRIBUTE_NAME_TEX_COORD2, VERTEX_ATTRIB_TEX_COORD2},
        {ATTRIBUTE_NAME_TEX_COORD3, VERTEX_ATTRIB_TEX_COORD3},
        {ATTRIBUTE_NAME_NORMAL, VERTEX_ATTRIB_NORMAL},
    };
    for (const auto& attribute : attributes) {
        gl.bindAttribLocation(_program, attribute.location, attribute.name);
    }
}

bool GLProgram::link() {
    // Runs before every linkProgram, so a caller's bindAttribLocation of one of these seven names
    // is replaced by the fixed location.
    bindPredefinedVertexAttribs();
    gl.linkProgram(_program);
    GLint status = GL_FALSE;
    gl.getProgramiv(_program, GL_LINK_STATUS, &status);
    const bool linked = status == GL_TRUE;
    if (linked) {
        parseVertexAttribs();
        parseUniforms();
    } else {
        log("GLProgram: program %u link error:\n%s", _program,
            infoLog(_program, gl.getProgramiv, gl.getProgramInfoLog).c_str());
        // Clearing makes getVertexAttrib and getUniform return null instead of entries from an
        // earlier link.
        _vertexAttribs.clear();
        _userUniforms.clear();
    }
    // Deleting attached shaders only marks them, and GL frees them with the program. Zeroing the
    // handles keeps the destructor from deleting them twice and makes getDescription show 0.
    if (_vertShader) {
        gl.deleteShader(_vertShader);
    }
    if (_fragShader) {
        gl.deleteShader(_fragShader);
    }
    _vertShader = 0;
    _fragShader = 0;
    return linked;
}

void GLProgram::parseVertexAttribs() {
    // Cleared first so names from an earlier link do not linger; a count of zero leaves the map
    // empty.
    _vertexAttribs.clear();
    GLint count = 0;
    gl.getProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &count);
    GLint maxLength = 0;
    gl.getProgramiv(_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
    // The buffer holds the longest name plus its null. getActiveAttrib reports the length without
    // the null, so assign copies exactly the name.
    std::vector<GLchar> name(static_cast<size_t>(maxLength) + 1);
    for (GLint i = 0; i < count; ++i) {
        VertexAttrib attribute;
        GLsizei length = 0;
        gl.getActiveAttrib(_program, i, maxLength + 1, &length, &attribute.size, &attribute.type,
                           name.data());
        attribute.name.assign(name.data(), static_cast<size_t>(length));
        // The location is read back rather than taken from i, because the active index and the
        // bound location can differ; a_color may be active index 0 yet bound to 1.
        attribute.index = gl.getAttribLocation(_program, attribute.name.c_str());
        _vertexAttribs[attribute.name] = attribute;
    }
}

void GLProgram::parseUniforms() {
    _userUniforms.clear();
    GLint count = 0;
    gl.getProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    GLint maxLength = 0;
    gl.getProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    std::vector<GLchar> name(static_cast<size_t>(maxLength) + 1);
    for (GLint i = 0; i < count; ++i) {
        Uniform uniform;
        GLsizei length = 0;
        gl.getActiveUniform(_program, i, maxLength + 1, &length, &uniform.size, &uniform.type,
                            name.data());
        uniform.name.assign(name.data(), static_cast<size_t>(length));
        // Names starting with "KT_" are the built-ins handled by updateUniforms and stay out of
        // the user map. A name shorter than three characters cannot match.
        if (uniform.name.compare(0, 3, "KT_") == 0) {
            continue;
        }
        // Array uniforms come back as "lights[0]". Cutting at the last '[' stores "lights", whose
        // location is that of element 0. "s[1].a[0]" becomes "s[1].a".
        const size_t bracket = uniform.name.rfind('[');
        if (bracket != std::string::npos) {
            uniform.name.erase(bracket);
        }
        uniform.location = gl.getUniformLocation(_program, uniform.name.c_str());
        // An error is only logged; the uniform is still stored with whatever location came back.
        const GLenum error = gl.getError();
        if (error != GL_NO_ERROR) {
            log("GLProgram: error 0x%x looking up uniform %s of program %u", error,
                uniform.name.c_str(), _program);
        }
        _userUniforms[uniform.name] = uniform;
    }
}

void GLProgram::updateUniforms() {
    for (int i = 0; i < UNIFORM_MAX; ++i) {
        // Each lookup yields -1 when the name is absent or inactive. The flags below are derived
        // from these results and decide what setUniformsForBuiltins sends.
        _builtInUniforms[i] = gl.getUniformLocation(_program, *kBuiltInNames[i]);
    }
    _flags.usesP = _builtInUniforms[UNIFORM_P_MATRIX] != -1;
    _flags.usesMV = _builtInUniforms[UNIFORM_MV_MATRIX] != -1;
    _flags.usesMVP = _builtInUniforms[UNIFORM_MVP_MATRIX] != -1;
    _flags.usesNormal = _builtInUniforms[UNIFORM_NORMAL_MATRIX] != -1;
    // One flag covers all three time uniforms. If only some exist, the rest are sent to -1, which
    // updateUniformLocation ignores.
    _flags.usesTime = _builtInUniforms[UNIFORM_TIME] != -1 ||
                      _builtInUniforms[UNIFORM_SIN_TIME] != -1 ||
                      _builtInUniforms[UNIFORM_COS_TIME] != -1;
    _flags.usesRandom = _builtInUniforms[UNIFORM_RANDOM01] != -1;

    // Uniform calls act on the current program, so this one is made current first. Sampler N is
    // pointed at texture unit N, so KT_Texture2 gets 2.
    use();
    for (int unit = 0; unit < 4; ++unit) {
        const GLint location = _builtInUniforms[UNIFORM_SAMPLER0 + unit];
        if (location != -1) {
            setUniformLocationWith1i(location, unit);
        }
    }
}

void GLProgram::use() {
    GL::useProgram(_program);
}

// The projection comes from the director's projection stack, not from the caller. The setters
// write to the current program, so this program must be in use.
void GLProgram::setUniformsForBuiltins(const Mat4& modelView) {
    Director* director = Director::getInstance();
    const Mat4& projection = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    if (_flags.usesP) {
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_P_MATRIX], projection.m, 1);
    }
    if (_flags.usesMV) {
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MV_MATRIX], modelView.m, 1);
    }
    if (_flags.usesMVP) {
        Mat4 modelViewProjection;
        // Projection times model-view, so a vertex is transformed by the model-view first.
        Mat4::multiply(projection, modelView, &modelViewProjection);
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MVP_MATRIX], modelViewProjection.m,
                                        1);
    }
    if (_flags.usesNormal) {
        // The translation (elements 12 to 14) is cleared, and the matrix is inverted and
        // transposed. Its upper-left 3×3 is then taken column by column. A model-view scaling by 2
        // on every axis yields 0.5 on the diagonal.
        Mat4 inverse = modelView;
        inverse.m[12] = inverse.m[13] = inverse.m[14] = 0.0f;
        inverse.inverse();
        inverse.transpose();
        const GLfloat normal[9] = {inverse.m[0], inverse.m[1], inverse.m[2],
                                   inverse.m[4], inverse.m[5], inverse.m[6],
                                   inverse.m[8], inverse.m[9], inverse.m[10]};
        setUniformLocationWithMatrix3fv(_builtInUniforms[UNIFORM_NORMAL_MATRIX], normal, 1);
    }
    if (_flags.usesTime) {
        // Time advances with the frames drawn, not with the clock.
        const float time = static_cast<float>(static_cast<double>(director->getTotalFrames()) *
                                              director->getAnimationInterval());
        // With 120 frames at 1/60 s, time is 2.0. KT_Time is then (0.2, 2, 4, 8) and KT_SinTime is
        // (0.25, 0.5, 1, sin 2 ≈ 0.909). Within one frame the values repeat, and the cache skips
        // them.
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_TIME], time / 10.0f, time, time * 2,
                                 time * 4);
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_SIN_TIME], time / 8.0f, time / 4.0f,
                                 time / 2.0f, std::sin(time));
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_COS_TIME], time / 8.0f, time / 4.0f,
                                 time / 2.0f, std::cos(time));
    }
    if (_flags.usesRandom) {
        // Four fresh draws in [0, 1) on every call, taken from the shared engine and advancing it;
        // the values almost never repeat, so the cache rarely skips them.
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::mt19937& engine = RandomHelper::getEngine();
        const float x = unit(engine);
        const float y = unit(engine);
        const float z = unit(engine);
        const float w = unit(engine);
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_RANDOM01], x, y, z, w);
    }
}

// Keyed by location alone and compared byte by byte. The first value at a location is stored and
// reported as new, and equal size with equal bytes reports false. Any other value replaces the
// stored one. Because bytes are compared, 0.0f and -0.0f count as different.
bool GLProgram::updateUniformLocation(GLint location, const void* data, size_t bytes) {
    if (location < 0) {
        return false;
    }
    const auto* first = static_cast<const unsigned char*>(data);
    auto it = _uniformValues.find(location);
    if (it == _uniformValues.end()) {
        _uniformValues.emplace(location, std::vector<unsigned char>(first, first + bytes));
        return true;
    }
    std::vector<unsigned char>& cached = it->second;
    if (cached.size() == bytes && std::memcmp(cached.data(), data, bytes) == 0) {
        return false;
    }
    cached.assign(first, first + bytes);
    return true;
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
    // Every setter follows this pattern: pack the arguments, ask the cache, and call GL only on a
    // change. The call lands on whatever program is current.
    if (updateUniformLocation(location, &i1, sizeof i1)) {
        gl.uniform1i(location, i1);
    }
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
    if (updateUniformLocation(location, &f1, sizeof f1)) {
        gl.uniform1f(location, f1);
    }
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2) {
    const GLfloat floats[] = {f1, f2};
    if (updateUniformLocation(location, floats, sizeof floats)) {
        gl.uniform2f(location, f1, f2);
    }
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3) {
    const GLfloat floats[] = {f1, f2, f3};
    if (updateUniformLocation(location, floats, sizeof floats)) {
        gl.uniform3f(location, f1, f2, f3);
    }
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3,
                                         GLfloat f4) {
    const GLfloat floats[] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, floats, sizeof floats)) {
        gl.uniform4f(location, f1, f2, f3, f4);
    }
}

void GLProgram::setUniformLocationWith1fv(GLint location, const GLfloat* floats,
                                          unsigned int numberOfFloats) {
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * numberOfFloats)) {
        gl.uniform1fv(location, static_cast<GLsizei>(numberOfFloats), floats);
    }
}

void GLProgram::setUniformLocationWith3fv(GLint location, const GLfloat* floats,
                                          unsigned int numberOfArrays) {
    // The compared size is count × 3 floats; numberOfArrays 2 compares 2 × 3 × 4 = 24 bytes.
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 3 * numberOfArrays)) {
        gl.uniform3fv(location, static_cast<GLsizei>(numberOfArrays), floats);
    }
}

void GLProgram::setUniformLocationWithMatrix3fv(GLint location, const GLfloat* matrices,
                                                unsigned int numberOfMatrices) {
    if (updateUniformLocation(location, matrices, sizeof(GLfloat) * 9 * numberOfMatrices)) {
        // GL_FALSE passes the matrices as stored, column-major, as OpenGL ES 2 requires.
        gl.uniformMatrix3fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrices);
    }
}

void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices,
                                                unsigned int numberOfMatrices) {
    if (updateUniformLocation(location, matrices, sizeof(GLfloat) * 16 * numberOfMatrices)) {
        gl.uniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrices);
    }
}

GLint GLProgram::getUniformLocationForName(const char* name) const {
    // Asks GL on every call instead of reading _userUniforms, so it also resolves KT_ names and
    // element names such as "a[2]".
    return gl.getUniformLocation(_program, name);
}

VertexAttrib* GLProgram::getVertexAttrib(const std::string& name) {
    // The pointer stays valid until the next link clears the map.
    auto it = _vertexAttribs.find(name);
    return it != _vertexAttribs.end() ? &it->second : nullptr;
}

Uniform* GLProgram::getUniform(const std::string& name) {
    auto it = _userUniforms.find(name);
    return it != _userUniforms.end() ? &it->second : nullptr;
}

void GLProgram::bindAttribLocation(const char* attributeName, GLuint index) {
    // Takes effect only at the next link, and link binds the seven fixed names after it.
    gl.bindAttribLocation(_program, index, attributeName);
}

std::string GLProgram::getDescription() const {
    char text[128];
    // The object's address is printed in hex with at least eight digits. After a link both shader
    // handles print as 0.
    std::snprintf(text, sizeof text,
                  "<GLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
                  static_cast<size_t>(reinterpret_cast<uintptr_t>(this)),
                  static_cast<int>(_program), static_cast<int>(_vertShader),
                  static_cast<int>(_fragShader));
    return text;
}

}  // namespace kite
