#pragma once

namespace kite {

// The font cache's hold on the shared FreeType library. No font is ever loaded here, so the
// library is never started; the director's reset still asks for it to be shut down.
class FontFreeType {
public:
    // Shuts the library down when it was started; otherwise nothing.
    static void shutdownFreeType();
};

}  // namespace kite
