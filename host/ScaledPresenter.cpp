/*
 * Renders a GL surface into an offscreen framebuffer of the full pixel size and shows it scaled in
 * the window through a second GL context that shares the framebuffer's texture. create first
 * builds the texture-backed framebuffer and its depth (and maybe stencil) renderbuffer in the
 * surface's context. It then makes the presenting context and its shader program, and leaves the
 * framebuffer bound so the game's drawing lands there. present flushes, switches to the presenting
 * context, draws the texture over the whole window, swaps, and switches back. windowSizeFor works
 * out the uniformly scaled window size that fits a limit.
 */
#include "host/ScaledPresenter.h"
#include "host/LogSink.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// Maps the clip-space corners (-1..1) to texture coordinates (0..1), so the quad in present covers
// the whole viewport with the whole texture.
const char* const kVertexShader = R"(
attribute vec2 a_position;
varying vec2 v_texCoord;
void main() {
    v_texCoord = a_position * 0.5 + 0.5;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// Returns 0 after logging and deleting the shader when compiling fails; link treats 0 as failure.
GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        host::log("host: the scaling shader did not compile");
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint link() {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Binding a_position to attribute 0 before linking lets present feed the quad through
        // attribute 0 without asking for its location.
        glBindAttribLocation(program, 0, "a_position");
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            host::log("host: the scaling shader did not link");
            glDeleteProgram(program);
            program = 0;
        }
    }
    // Runs whether or not linking succeeded: an attached shader lives on until its program is
    // deleted, and GL ignores deleting 0, so a failed compile needs no special case.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

}  // namespace

struct ScaledPresenter::Impl {
    GLSurface* surface = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext presentContext = nullptr;
    int width = 0;
    int height = 0;
    // Objects of the drawing context.
    GLuint framebuffer = 0;
    GLuint texture = 0;
    GLuint depthStencil = 0;
    // Objects of the presenting context.
    GLuint program = 0;

    // The program belongs to the presenting context, so that context is made current to delete it.
    // The framebuffer objects belong to the surface's context and are deleted after switching
    // back.
    ~Impl() {
        if (presentContext) {
            SDL_GL_MakeCurrent(window, presentContext);
            glDeleteProgram(program);
            surface->makeCurrent();
            SDL_GL_DeleteContext(presentContext);
        }
        surface->makeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &depthStencil);
        glDeleteTextures(1, &texture);
    }

    bool makeFramebuffer(const SurfaceFormat& format) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // 8-bit RGBA when the surface wants alpha, else 16-bit RGB 5-6-5; the texels start
        // undefined (null data) because the game draws them.
        if (format.alphaBits > 0) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB,
                         GL_UNSIGNED_SHORT_5_6_5, nullptr);
        }
        glBindTexture(GL_TEXTURE_2D, 0);

        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glGenRenderbuffers(1, &depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
        // With stencil bits, one packed depth24/stencil8 renderbuffer is attached at both the
        // depth and the stencil point; otherwise a 16-bit depth buffer alone.
        if (format.stencilBits > 0) {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      depthStencil);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      depthStencil);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      depthStencil);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            host::log("host: no %dx%d framebuffer to scale from (status 0x%x)", width, height,
                      status);
            return false;
        }
        // The viewport covers the full pixel size, not the window's, so drawing fills the whole
        // framebuffer.
        glViewport(0, 0, width, height);
        return true;
    }

    bool makePresentContext() {
        // Sharing is switched on only around this creation and reset so later contexts do not
        // share. Creating the context makes it current, which is why both paths make the surface's
        // context current again.
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
        presentContext = SDL_GL_CreateContext(window);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
        if (!presentContext) {
            host::log("host: no context to present a scaled frame: %s", SDL_GetError());
            surface->makeCurrent();
            return false;
        }
        program = link();
        surface->makeCurrent();
        return program != 0;
    }
};

std::unique_ptr<ScaledPresenter> ScaledPresenter::create(GLSurface& surface, int pixelWidth,
                                                         int pixelHeight,
                                                         const SurfaceFormat& format) {
    auto impl = std::make_unique<Impl>();
    impl->surface = &surface;
    impl->window = static_cast<SDL_Window*>(surface.nativeWindow());
    impl->width = pixelWidth;
    impl->height = pixelHeight;
    // The presenting context is made only once the framebuffer is complete; on either failure the
    // Impl destructor frees whatever was made.
    if (!impl->makeFramebuffer(format) || !impl->makePresentContext()) {
        return nullptr;
    }
    // Leaves the offscreen framebuffer as the surface context's draw target when create returns,
    // in place of the window's.
    glBindFramebuffer(GL_FRAMEBUFFER, impl->framebuffer);
    return std::unique_ptr<ScaledPresenter>(new ScaledPresenter(std::move(impl)));
}

ScaledPresenter::ScaledPresenter(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

ScaledPresenter::~ScaledPresenter() = default;

int ScaledPresenter::pixelWidth() const {
    return _impl->width;
}

int ScaledPresenter::pixelHeight() const {
    return _impl->height;
}

void ScaledPresenter::present() {
    static const GLfloat kQuad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    // The frame must be complete before the other context samples it.
    glFlush();
    SDL_GL_MakeCurrent(_impl->window, _impl->presentContext);
    int w = 0;
    int h = 0;
    // The viewport takes the drawable size in pixels, so the quad fills the window at any scale,
    // and the texture's linear filtering does the scaling.
    SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    glViewport(0, 0, w, h);
    glUseProgram(_impl->program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _impl->texture);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kQuad);
    glEnableVertexAttribArray(0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    SDL_GL_SwapWindow(_impl->window);
    // Back in the drawing context the offscreen framebuffer is still bound there, so the next
    // frame is drawn into it again.
    _impl->surface->makeCurrent();
}

void windowSizeFor(int width, int height, int limitWidth, int limitHeight, int& windowWidth,
                   int& windowHeight) {
    windowWidth = width;
    windowHeight = height;
    // No scaling when either limit is zero or negative, or when the surface already fits within
    // both.
    if (limitWidth <= 0 || limitHeight <= 0 || (width <= limitWidth && height <= limitHeight)) {
        return;
    }
    // The smaller ratio keeps the aspect and fits both sides: 1536x2048 within 1000x1000 gives f =
    // min(0.651, 0.48828125), so the window is 750x1000. The floor never exceeds the limit, and
    // the max(1, ...) keeps each side at least 1.
    double f = std::min(double(limitWidth) / width, double(limitHeight) / height);
    windowWidth = std::max(1, int(std::floor(width * f)));
    windowHeight = std::max(1, int(std::floor(height * f)));
}

}  // namespace host
