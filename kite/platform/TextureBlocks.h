#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kite {
namespace texture_blocks {

// One decoded pixel, in the byte order of RGBA8888.
struct Rgba {
    uint8_t r, g, b, a;
};

// The sixteen pixels of a 4x4 block, row by row.
using Block = Rgba[16];

// Bytes of the ceil(w/4) x ceil(h/4) blocks of a width x height image (0 for an empty side).
inline uint64_t blockDataSize(int64_t width, int64_t height, uint64_t blockBytes) {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    return static_cast<uint64_t>((width + 3) / 4) * static_cast<uint64_t>((height + 3) / 4) *
           blockBytes;
}

// An RGB565 colour (red highest), green widened by repeating its top bits.
Rgba fromRGB565(unsigned colour, uint8_t alpha);

// (weight0 x c0 + weight1 x c1) x 21 / 64 on each colour channel: a division by three that
// stays in integers.
Rgba mixThirds(const Rgba& c0, const Rgba& c1, unsigned weight0, unsigned weight1, uint8_t alpha);

// Sixteen 4-bit alphas, the first pixel's in the lowest bits, each widened by x 17.
void decodeExplicitAlpha(const uint8_t* block, Block& pixels);

// Two 8-bit endpoints, then sixteen 3-bit indices into the palette they span.
void decodeInterpolatedAlpha(const uint8_t* block, Block& pixels);

// Decodes the whole 4x4 blocks of a width x height image into rows of width x 4 bytes. The
// source holds ceil(w/4) blocks a row; partial blocks at the right and bottom edges are skipped
// and their pixels left as they were. False, with nothing written, when the source is shorter
// than all of the image's blocks.
template <class DecodeBlock>
bool decodeBlocks(const uint8_t* source, size_t sourceLength, uint8_t* destination, int width,
                  int height, size_t blockBytes, DecodeBlock decodeBlock) {
    if (width <= 0 || height <= 0 || source == nullptr) {
        return false;
    }
    if (blockDataSize(width, height, blockBytes) > sourceLength) {
        return false;
    }
    const size_t blocksAcross = (static_cast<size_t>(width) + 3) / 4;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (size_t by = 0; by < static_cast<size_t>(height) / 4; ++by) {
        for (size_t bx = 0; bx < static_cast<size_t>(width) / 4; ++bx) {
            Block pixels;
            decodeBlock(source + (by * blocksAcross + bx) * blockBytes, pixels);
            for (size_t row = 0; row < 4; ++row) {
                memcpy(destination + (by * 4 + row) * rowBytes + bx * 16, &pixels[row * 4], 16);
            }
        }
    }
    return true;
}

}  // namespace texture_blocks
}  // namespace kite
