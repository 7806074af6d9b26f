#include "tests/support/RenderTestSurface.h"

#include <cstdlib>

#include "kite/base/Configuration.h"
#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/GLProgramCache.h"
#include "kite/renderer/GLProgramStateCache.h"

namespace kite_test {

void RenderTestSurface::SetUp() {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    GLTestSurface::SetUp();
    if (HasFatalFailure()) {
        return;
    }
    kite::Configuration::getInstance()->gatherGPUInfo();
    kite::gl.loadExtensions();
}

void RenderTestSurface::TearDown() {
    kite::GLProgramStateCache::destroyInstance();
    kite::GLProgramCache::destroyInstance();
    kite::Configuration::destroyInstance();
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
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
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

}  // namespace kite_test
