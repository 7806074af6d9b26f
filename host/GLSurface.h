#pragma once

#include <memory>

namespace host {

// Bit sizes of a GL drawing surface's buffers.
struct SurfaceFormat {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

// A window (or, under SDL's offscreen driver, an off-screen surface) with a current
// OpenGL ES 2.0 context. The one object that owns SDL's video subsystem for its lifetime.
class GLSurface {
public:
    // Answers null, with a log line on standard error, when the window or the context
    // cannot be made with the format asked.
    static std::unique_ptr<GLSurface> create(const char* title, int width, int height,
                                             const SurfaceFormat& format);
    ~GLSurface();

    GLSurface(const GLSurface&) = delete;
    GLSurface& operator=(const GLSurface&) = delete;

    bool makeCurrent();
    void swapBuffers();

    int pixelWidth() const;
    int pixelHeight() const;
    // What the driver actually gave, which may exceed what was asked.
    SurfaceFormat actualFormat() const;

    // The SDL window, for the window shell that drives this surface's events.
    void* nativeWindow() const;

private:
    struct Impl;
    explicit GLSurface(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace host
