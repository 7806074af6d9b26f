#pragma once

#include <memory>

namespace host {

// Keeps at most two frames in flight on a GL surface: before a frame is submitted, waits until
// the one before the last has been drawn. Where a swap never waits (an off-screen surface, or
// a software rasteriser slower than the frames come) the driver would otherwise queue every
// frame's drawing, and memory would grow without bound. Waits on an EGL fence where the driver
// has one; without one, an off-screen surface finishes each frame before it is submitted, and a
// window is left to its driver's swap. A frame whose fence could not be made or waited for is
// held back as if the driver had none; the next frame is fenced again.
class FrameThrottle {
public:
    enum class Wait { Fence, Finish, None };

    // The EGL fence entry points it calls, defined in host/FrameThrottleFences.h: a seam for
    // tests, which hand in stand-ins that fail when told.
    struct Fences;

    // Made with the surface's context current.
    explicit FrameThrottle(bool offscreen);
    // Fences through these entry points in place of the driver's own.
    FrameThrottle(bool offscreen, const Fences& fences);
    ~FrameThrottle();

    FrameThrottle(const FrameThrottle&) = delete;
    FrameThrottle& operator=(const FrameThrottle&) = delete;

    // How frames are held back on this surface.
    Wait wait() const;

    // Around each swap, with the drawing context current.
    void beforeSubmit();
    void afterSubmit();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace host
