#include "host/GLSurface.h"
#include "host/LogSink.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace host {

struct GLSurface::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    ~Impl() {
        if (context) {
            SDL_GL_DeleteContext(context);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

void requestFormat(const SurfaceFormat& format) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, format.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, format.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, format.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, format.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
}

// SDL unloads EGL with its last context, and Mesa's driver does not unload cleanly: what it
// allocated stays behind with no symbols left to name it, so every leak checker run turns
// red. Keeping the vendor library resident for the process avoids both the noise and the
// cost of reloading the driver for each surface. Absent (another vendor), nothing is done.
void keepGLDriverResident() {
    static void* const handle = dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
    (void)handle;
}

// The same for the hardware driver that the vendor library loaded for a context, whichever
// it is (its file name ends in "_dri.so"). Named first and pinned after the walk, which
// holds the loader's lock.
void keepLoadedDriResident() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const char* name = info->dlpi_name;
            if (name && std::strstr(name, "_dri.so")) {
                static_cast<std::vector<std::string>*>(out)->push_back(name);
            }
            return 0;
        },
        &drivers);
    for (const std::string& name : drivers) {
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

}  // namespace

std::unique_ptr<GLSurface> GLSurface::create(const char* title, int width, int height,
                                             const SurfaceFormat& format) {
    if (width <= 0 || height <= 0) {
        host::log("host: refused a GL surface of %dx%d", width, height);
        return nullptr;
    }
    // Desktop GL drivers under X11 would otherwise be asked for ES through GLX.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        host::log("host: SDL video init failed: %s", SDL_GetError());
        return nullptr;
    }
    keepGLDriverResident();
    auto impl = std::make_unique<Impl>();
    requestFormat(format);
    impl->window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                    height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        host::log("host: window creation failed: %s", SDL_GetError());
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        host::log("host: GL ES 2.0 context creation failed: %s", SDL_GetError());
        return nullptr;
    }
    keepLoadedDriResident();
    return std::unique_ptr<GLSurface>(new GLSurface(std::move(impl)));
}

GLSurface::GLSurface(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

GLSurface::~GLSurface() = default;

bool GLSurface::makeCurrent() {
    return SDL_GL_MakeCurrent(_impl->window, _impl->context) == 0;
}

void GLSurface::swapBuffers() {
    SDL_GL_SwapWindow(_impl->window);
}

int GLSurface::pixelWidth() const {
    int w = 0;
    SDL_GL_GetDrawableSize(_impl->window, &w, nullptr);
    return w;
}

int GLSurface::pixelHeight() const {
    int h = 0;
    SDL_GL_GetDrawableSize(_impl->window, nullptr, &h);
    return h;
}

SurfaceFormat GLSurface::actualFormat() const {
    SurfaceFormat f;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &f.redBits);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &f.greenBits);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &f.blueBits);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &f.alphaBits);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &f.depthBits);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &f.stencilBits);
    return f;
}

void* GLSurface::nativeWindow() const {
    return _impl->window;
}

}  // namespace host
