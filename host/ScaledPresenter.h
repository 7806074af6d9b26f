#pragma once

#include <memory>

#include "host/GLSurface.h"

namespace host {

// Shows a GL surface larger than its window scaled down. Drawing goes to a framebuffer of
// the full pixel size, bound in the surface's context in place of the window's; presenting
// draws that image into the window from a second context that shares its texture, so the
// drawing context's state is never touched.
class ScaledPresenter {
public:
    // Made while the surface's context is current; null, with a log line, when the driver
    // cannot give the framebuffer. The surface's context is current again afterwards.
    static std::unique_ptr<ScaledPresenter> create(GLSurface& surface, int pixelWidth,
                                                   int pixelHeight, const SurfaceFormat& format);
    ~ScaledPresenter();

    ScaledPresenter(const ScaledPresenter&) = delete;
    ScaledPresenter& operator=(const ScaledPresenter&) = delete;

    int pixelWidth() const;
    int pixelHeight() const;
    // Draws the frame into the window and swaps it; the surface's context is current after.
    void present();

private:
    struct Impl;
    explicit ScaledPresenter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

// The size a window shows a surface of (width, height) pixels at within (limitWidth,
// limitHeight): the surface's own when it fits or there is no limit (0), else scaled down
// uniformly to fit.
void windowSizeFor(int width, int height, int limitWidth, int limitHeight, int& windowWidth,
                   int& windowHeight);

}  // namespace host
