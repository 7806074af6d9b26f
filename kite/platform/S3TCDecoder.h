#pragma once

#include <cstddef>
#include <cstdint>

namespace kite {

// The S3TC block kinds: colour only (DXT1), explicit 4-bit alpha (DXT3), interpolated alpha
// (DXT5). The values are the alpha kinds that the ATITC decoder shares.
enum class S3TCDecodeFlag {
    DXT1 = 1,
    DXT3 = 3,
    DXT5 = 5,
};

// Bytes of S3TC data for a width x height level: ceil(w/4) x ceil(h/4) blocks of 8 (DXT1) or
// 16 bytes.
uint64_t s3tcLevelSize(int width, int height, S3TCDecodeFlag flag);

// Decodes the whole 4x4 blocks of a width x height level into RGBA8888 rows of width x 4 bytes;
// the pixels of partial blocks at the right and bottom edges are left as they were, so sides
// below 4 decode nothing. False, with nothing written, when encodeLength is shorter than
// s3tcLevelSize.
bool s3tc_decode(const uint8_t* encodeData, size_t encodeLength, uint8_t* decodeData,
                 int pixelsWidth, int pixelsHeight, S3TCDecodeFlag decodeFlag);

}  // namespace kite
