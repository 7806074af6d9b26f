#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

namespace kite {

// A pair of GL blend factors, source and destination.
struct BlendFunc {
    GLenum src = GL_ONE;
    GLenum dst = GL_ZERO;

    // (GL_ONE, GL_ZERO): the source replaces the destination.
    static const BlendFunc DISABLE;
    // (GL_ONE, GL_ONE_MINUS_SRC_ALPHA): for colours already multiplied by their alpha.
    static const BlendFunc ALPHA_PREMULTIPLIED;
    // (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA): for straight alpha.
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
};

static_assert(sizeof(GLenum) == sizeof(uint32_t), "blend factors are 32-bit");

}  // namespace kite
