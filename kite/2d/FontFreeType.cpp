/*
 * Holds the shared FreeType library handle and a started flag, and shutdown frees the handle only
 * when the flag is set.
 */
#include "kite/2d/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kite {
namespace {

FT_Library s_FTLibrary = nullptr;
bool s_FTInitialized = false;

}  // namespace

void FontFreeType::shutdownFreeType() {
    if (s_FTInitialized) {
        FT_Done_FreeType(s_FTLibrary);
        s_FTLibrary = nullptr;
        s_FTInitialized = false;
    }
}

}  // namespace kite
