/*
 * Defines the global GL entry-point table and resolves its extension entries once through the
 * host's lookup.
 */
#include "kite/renderer/GLFunctions.h"

#include "host/GLProcAddress.h"

namespace kite {

GLFunctions gl;

void GLFunctions::loadExtensions() {
    if (extensionsLoaded) {
        return;
    }
    // Set before the lookups, so a repeat call returns at once.
    extensionsLoaded = true;
#define KITE_GL_LOAD(member, name, type) \
    member = reinterpret_cast<type>(host::glProcAddress(#name));
    KITE_GL_EXTENSION_FUNCTIONS(KITE_GL_LOAD)
#undef KITE_GL_LOAD
}

bool GLFunctions::hasVertexArrayObjects() const {
    return genVertexArraysOES && bindVertexArrayOES && deleteVertexArraysOES && mapBufferOES &&
           unmapBufferOES;
}

}  // namespace kite
