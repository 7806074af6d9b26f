#pragma once

#include <cstddef>
#include <cstdint>

namespace kite {

// The ATITC block kinds: colour only (ATC RGB), explicit 4-bit alpha, interpolated alpha.
enum class ATITCDecodeFlag {
    ATC_RGB = 1,
    ATC_EXPLICIT_ALPHA = 3,
    ATC_INTERPOLATED_ALPHA = 5,
};

// Bytes of ATITC data for a width x height level: ceil(w/4) x ceil(h/4) blocks of 8 (RGB) or
// 16 bytes.
uint64_t atitcLevelSize(int width, int height, ATITCDecodeFlag flag);

// Decodes the whole 4x4 blocks of a width x height level into RGBA8888 rows of width x 4 bytes;
// the pixels of partial blocks at the right and bottom edges are left as they were, so sides
// below 4 decode nothing. False, with nothing written, when encodeLength is shorter than
// atitcLevelSize.
bool atitc_decode(const uint8_t* encodeData, size_t encodeLength, uint8_t* decodeData,
                  int pixelsWidth, int pixelsHeight, ATITCDecodeFlag decodeFlag);

}  // namespace kite
