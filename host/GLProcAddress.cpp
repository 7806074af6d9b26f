/*
 * Forwards GL entry-point lookups by name to SDL's GL loader.
 */
#include "host/GLProcAddress.h"

#include <SDL.h>

namespace host {

void* glProcAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

}  // namespace host
