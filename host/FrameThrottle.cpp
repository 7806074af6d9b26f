#include "host/FrameThrottle.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>
#include <deque>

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

}  // namespace

struct FrameThrottle::Impl {
    Wait wait = Wait::None;
    // What waits when there is no fence.
    Wait fallback = Wait::None;
    EGLDisplay display = EGL_NO_DISPLAY;
    PFNEGLCREATESYNCKHRPROC createSync = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC clientWaitSync = nullptr;
    PFNEGLDESTROYSYNCKHRPROC destroySync = nullptr;
    // The frames submitted and maybe not yet drawn, oldest first.
    std::deque<EGLSyncKHR> fences;

    ~Impl() {
        for (EGLSyncKHR fence : fences) {
            destroySync(display, fence);
        }
    }

    bool findFences() {
        display = eglGetCurrentDisplay();
        if (display == EGL_NO_DISPLAY ||
            !hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_fence_sync")) {
            return false;
        }
        createSync = eglFunction<PFNEGLCREATESYNCKHRPROC>("eglCreateSyncKHR");
        clientWaitSync = eglFunction<PFNEGLCLIENTWAITSYNCKHRPROC>("eglClientWaitSyncKHR");
        destroySync = eglFunction<PFNEGLDESTROYSYNCKHRPROC>("eglDestroySyncKHR");
        return createSync && clientWaitSync && destroySync;
    }

    void waitForOldest() {
        EGLSyncKHR oldest = fences.front();
        fences.pop_front();
        clientWaitSync(display, oldest, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
        destroySync(display, oldest);
    }

    void fenceFrame() {
        EGLSyncKHR fence = createSync(display, EGL_SYNC_FENCE_KHR, nullptr);
        if (fence == EGL_NO_SYNC_KHR) {
            host::log("host: no fence for a frame (EGL error 0x%x); frames are no longer fenced",
                      unsigned(eglGetError()));
            wait = fallback;
            return;
        }
        fences.push_back(fence);
    }
};

FrameThrottle::FrameThrottle(bool offscreen) : _impl(std::make_unique<Impl>()) {
    _impl->fallback = offscreen ? Wait::Finish : Wait::None;
    _impl->wait = _impl->findFences() ? Wait::Fence : _impl->fallback;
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
