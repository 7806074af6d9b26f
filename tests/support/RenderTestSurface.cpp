/*
 * Extends the GL test surface with engine GPU setup, texture helpers, and a small shader that
 * draws a texture over the viewport and reads it back. SetUp disables Mesa's shader cache before
 * the context exists, then gathers GPU info and loads the engine's extension functions. TearDown
 * deletes the lazily built program and resets the engine while the context is still current, and
 * only then destroys the surface. forcePlainBufferPath nulls every extension entry and sets
 * extensionsLoaded, so the table reads as loaded with no extensions present.
 */
#include "tests/support/RenderTestSurface.h"

#include <cstdlib>

#include "kite/base/Configuration.h"
#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/GLStateCache.h"
#include "tests/support/EngineReset.h"

namespace kite_test {

namespace {

GLuint compileShader(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // A compile failure is only recorded as a test failure; the shader handle is still returned
    // and linked.
    EXPECT_TRUE(ok);
    return shader;
}

// Samples the texture over the whole viewport: texture coordinates equal positions in 0..1.
GLuint buildTextureProgram() {
    const GLuint vertex =
        compileShader(GL_VERTEX_SHADER,
                      "attribute vec2 a_position; varying vec2 v_uv;\n"
                      "void main() { v_uv = a_position;\n"
                      "  gl_Position = vec4(a_position * 2.0 - 1.0, 0.0, 1.0); }");
    const GLuint fragment =
        compileShader(GL_FRAGMENT_SHADER,
                      "precision mediump float; uniform sampler2D u_texture;\n"
                      "varying vec2 v_uv;\n"
                      "void main() { gl_FragColor = texture2D(u_texture, v_uv); }");
    const GLuint linked = glCreateProgram();
    glAttachShader(linked, vertex);
    glAttachShader(linked, fragment);
    // The location is bound before linking, so attribute 0 is the one drawTexture enables and
    // points at corners.
    glBindAttribLocation(linked, 0, "a_position");
    glLinkProgram(linked);
    // Shaders deleted after being attached are only flagged for deletion and are freed along with
    // the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return linked;
}

}  // namespace

void RenderTestSurface::SetUp() {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    GLTestSurface::SetUp();
    // When the base SetUp failed fatally, for example because no surface was made, the engine
    // setup is skipped.
    if (HasFatalFailure()) {
        return;
    }
    kite::Configuration::getInstance()->gatherGPUInfo();
    kite::gl.loadExtensions();
}

void RenderTestSurface::TearDown() {
    if (_textureProgram != 0) {
        glDeleteProgram(_textureProgram);
        _textureProgram = 0;
    }
    // The engine is reset before the surface is destroyed, so any GL objects it releases are
    // deleted while the context still exists.
    resetEngine();
    GLTestSurface::TearDown();
}

void RenderTestSurface::forcePlainBufferPath() {
#define KITE_CLEAR(member, ...) kite::gl.member = nullptr;
    KITE_GL_EXTENSION_FUNCTIONS(KITE_CLEAR)
#undef KITE_CLEAR
    kite::gl.extensionsLoaded = true;
}

GLuint RenderTestSurface::makeTexture(int width, int height, const std::vector<Pixel>& texels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The texels are read as tightly packed RGBA rows, so texels must hold at least width * height
    // entries.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    // Nearest filtering with clamp-to-edge and no mipmaps keeps a non-power-of-two texture
    // complete in GL ES 2.0, and makes each texel map to whole pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void RenderTestSurface::clearTo(Pixel colour) {
    glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<Pixel> RenderTestSurface::drawTexture(GLuint texture, int width, int height) {
    if (_textureProgram == 0) {
        _textureProgram = buildTextureProgram();
    }
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    // The marker colour (9,9,9,9) shows up in the readback wherever the draw covered nothing.
    clearTo({9, 9, 9, 9});
    glUseProgram(_textureProgram);
    // The texture is bound through the engine's state cache, so the cache's record of the bound
    // texture matches GL's actual state.
    kite::GL::bindTexture2D(texture);
    static const GLfloat corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    // With no array buffer bound, the attribute pointer below refers to client memory, the static
    // corners array.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The readback is width * height pixels, bottom row first: with width 2, out[2] is the pixel
    // at (0,1).
    std::vector<Pixel> out(size_t(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

}  // namespace kite_test
