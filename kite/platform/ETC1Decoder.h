#pragma once

#include <cstddef>
#include <cstdint>

namespace kite {

// Bytes of ETC1 data for a width x height image: ceil(w/4) x ceil(h/4) blocks of 8 bytes.
uint64_t etc1DataSize(int width, int height);

// Decodes ETC1 blocks (as GL_OES_compressed_ETC1_RGB8_texture defines them, row by row of
// blocks) into RGB888 rows of width x 3 bytes; blocks that pass the right or bottom edge give
// only their pixels inside the image. False, with nothing written, for an empty side or a
// source shorter than etc1DataSize.
bool etc1_decode(const uint8_t* encodeData, size_t encodeLength, uint8_t* decodeData, int width,
                 int height);

}  // namespace kite
