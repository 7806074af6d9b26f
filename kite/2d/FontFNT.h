#pragma once

namespace kite {

// Bitmap fonts. No bitmap font is ever loaded here, so no configuration is cached; the
// director's reset still asks for the cache to be dropped.
class FontFNT {
public:
    // Releases every cached bitmap-font configuration and the map that holds them.
    static void purgeCachedData();
};

}  // namespace kite
