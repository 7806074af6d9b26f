#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "host/FrameThrottle.h"

namespace host {

// What the throttle fences frames with, on the display current when it is made. Kept out of
// the throttle's header so that its users do not take in EGL's; the throttle and its tests
// include it.
struct FrameThrottle::Fences {
    PFNEGLCREATESYNCKHRPROC create = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC clientWait = nullptr;
    PFNEGLDESTROYSYNCKHRPROC destroy = nullptr;

    // The current display's own, from EGL_KHR_fence_sync; left null where the driver has none.
    static Fences driver();
};

}  // namespace host
