#include "host/FrameThrottle.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <deque>
#include <utility>

#include "host/FrameThrottleFences.h"
#include "host/LogSink.h"

namespace host {

namespace {

constexpr size_t kFramesInFlight = 2;

// Whether the space-separated list names the extension whole, not as part of a longer name.
bool hasExtension(const char* list, const char* name) {
    const size_t length = std::strlen(name);
    for (const char* p = list; p && (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == ' ' || p[length] == '\0';
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

template <class Function>
Function eglFunction(const char* name) {
    return reinterpret_cast<Function>(eglGetProcAddress(name));
}

bool complete(const FrameThrottle::Fences& fences) {
    return fences.create && fences.clientWait && fences.destroy;
}

}  // namespace

FrameThrottle::Fences FrameThrottle::Fences::driver() {
    EGLDisplay display = eglGetCurrentDisplay();
    if (display == EGL_NO_DISPLAY ||
        !hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_fence_sync")) {
        return {};
    }
    return {eglFunction<PFNEGLCREATESYNCKHRPROC>("eglCreateSyncKHR"),
            eglFunction<PFNEGLCLIENTWAITSYNCKHRPROC>("eglClientWaitSyncKHR"),
            eglFunction<PFNEGLDESTROYSYNCKHRPROC>("eglDestroySyncKHR")};
}

struct FrameThrottle::Impl {
    Wait wait = Wait::None;
    // What waits when there is no fence, or a frame's fence failed.
    Wait fallback = Wait::None;
    EGLDisplay display = eglGetCurrentDisplay();
    Fences egl;
    // The frames submitted and maybe not yet drawn, oldest first.
    std::deque<EGLSyncKHR> fences;
    // A driver whose fences fail tends to fail every frame: each kind of failure is logged once.
    bool waitFailureLogged = false;
    bool createFailureLogged = false;

    ~Impl() {
        for (EGLSyncKHR fence : fences) {
            egl.destroy(display, fence);
        }
    }

    void waitForOldest() {
        EGLSyncKHR oldest = fences.front();
        fences.pop_front();
        // The failure is handled before the destroy, which would clear its EGL error.
        if (egl.clientWait(display, oldest, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR) ==
            EGL_FALSE) {
            if (!std::exchange(waitFailureLogged, true)) {
                host::log("host: waiting for a frame's fence failed (EGL error 0x%x)",
                          unsigned(eglGetError()));
            }
            holdBackUnfenced();
        }
        egl.destroy(display, oldest);
    }

    void fenceFrame() {
        EGLSyncKHR fence = egl.create(display, EGL_SYNC_FENCE_KHR, nullptr);
        if (fence == EGL_NO_SYNC_KHR) {
            if (!std::exchange(createFailureLogged, true)) {
                host::log("host: no fence for a frame (EGL error 0x%x)", unsigned(eglGetError()));
            }
            holdBackUnfenced();
            return;
        }
        fences.push_back(fence);
    }

    // A frame that cannot be waited for by its fence is held back as it would be without
    // fences: off screen it is finished at once, so that unfenced frames cannot pile up; in a
    // window the swap holds it back. Finishing at once, not when its turn to be waited for
    // comes, keeps the queue to frames that have a fence.
    void holdBackUnfenced() {
        if (fallback == Wait::Finish) {
            glFinish();
        }
    }
};

FrameThrottle::FrameThrottle(bool offscreen) : FrameThrottle(offscreen, Fences::driver()) {}

FrameThrottle::FrameThrottle(bool offscreen, const Fences& fences)
    : _impl(std::make_unique<Impl>()) {
    _impl->fallback = offscreen ? Wait::Finish : Wait::None;
    _impl->egl = fences;
    _impl->wait = complete(fences) ? Wait::Fence : _impl->fallback;
}

FrameThrottle::~FrameThrottle() = default;

FrameThrottle::Wait FrameThrottle::wait() const {
    return _impl->wait;
}

void FrameThrottle::beforeSubmit() {
    switch (_impl->wait) {
        case Wait::Fence:
            if (_impl->fences.size() >= kFramesInFlight) {
                _impl->waitForOldest();
            }
            break;
        case Wait::Finish:
            glFinish();
            break;
        case Wait::None:
            break;
    }
}

void FrameThrottle::afterSubmit() {
    if (_impl->wait == Wait::Fence) {
        _impl->fenceFrame();
    }
}

}  // namespace host
