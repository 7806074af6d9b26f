#pragma once

#include <cstddef>
#include <cstdint>

namespace kite {

// Bytes of PVRTC data for a width x height image: blocks of 4 x 4 pixels (4 bits a pixel) or
// 8 x 4 pixels (2 bits a pixel), at least 2 x 2 blocks, 8 bytes each.
uint64_t pvrtcDataSize(int width, int height, bool twoBitsPerPixel);

// Decodes PVRTC data (blocks in Morton order, colours A and B spread bilinearly between block
// centres, wrapping around the edges) into RGBA8888 rows of width x 4 bytes. Sides must be
// powers of two; smaller images than the 2 x 2 block minimum take their top-left corner. False,
// with nothing written, for other sides or a source shorter than pvrtcDataSize.
bool pvrtc_decode(const uint8_t* encodeData, size_t encodeLength, uint8_t* decodeData, int width,
                  int height, bool twoBitsPerPixel);

}  // namespace kite
