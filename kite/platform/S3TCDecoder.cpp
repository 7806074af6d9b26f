/*
 * Decodes DXT1, DXT3 and DXT5 levels by handing texture_blocks::decodeBlocks a per-block callback
 * and a block size of 8 or 16 bytes. In 16-byte blocks the first 8 bytes hold alpha and the last 8
 * hold colour. decodeColour fills all sixteen pixels, alpha included, and the alpha decoder then
 * overwrites only the alpha, so the colour step must come first.
 */
#include "kite/platform/S3TCDecoder.h"

#include "kite/platform/ByteOrder.h"
#include "kite/platform/TextureBlocks.h"

namespace kite {

namespace {

using texture_blocks::Block;
using texture_blocks::fromRGB565;
using texture_blocks::mixThirds;
using texture_blocks::Rgba;

// Two RGB565 endpoints and sixteen 2-bit indices. Blocks with separate alpha always use four
// colours (their alpha comes after); colour-only blocks with endpoint 0 <= endpoint 1 use
// three and transparent black.
void decodeColour(const uint8_t* block, bool separateAlpha, Block& pixels) {
    const unsigned e0 = readLE16(block);
    const unsigned e1 = readLE16(block + 2);
    // With separate alpha, 0 is only a placeholder that the alpha decoder replaces.
    const uint8_t alpha = separateAlpha ? 0 : 255;
    Rgba palette[4] = {fromRGB565(e0, alpha), fromRGB565(e1, alpha)};
    // Compares the raw 16-bit endpoint values, not the widened colours.
    if (e0 > e1 || separateAlpha) {
        palette[2] = mixThirds(palette[0], palette[1], 2, 1, alpha);
        palette[3] = mixThirds(palette[0], palette[1], 1, 2, alpha);
    } else {
        const Rgba& c0 = palette[0];
        const Rgba& c1 = palette[1];
        // Truncating midpoint: red 248 and 0 give 124.
        palette[2] = {static_cast<uint8_t>((c0.r + c1.r) / 2),
                      static_cast<uint8_t>((c0.g + c1.g) / 2),
                      static_cast<uint8_t>((c0.b + c1.b) / 2), alpha};
        // Index 3 becomes fully transparent black.
        palette[3] = {0, 0, 0, 0};
    }
    const uint32_t indices = readLE32(block + 4);
    for (int i = 0; i < 16; ++i) {
        // Pixel i's index sits at bits 2i, so the first pixel uses the lowest two bits.
        pixels[i] = palette[(indices >> (2 * i)) & 3];
    }
}

}  // namespace

uint64_t s3tcLevelSize(int width, int height, S3TCDecodeFlag flag) {
    return texture_blocks::blockDataSize(width, height, flag == S3TCDecodeFlag::DXT1 ? 8 : 16);
}

bool s3tc_decode(const uint8_t* encodeData, size_t encodeLength, uint8_t* decodeData,
                 int pixelsWidth, int pixelsHeight, S3TCDecodeFlag decodeFlag) {
    switch (decodeFlag) {
        case S3TCDecodeFlag::DXT1:
            return texture_blocks::decodeBlocks(
                encodeData, encodeLength, decodeData, pixelsWidth, pixelsHeight, 8,
                [](const uint8_t* block, Block& pixels) { decodeColour(block, false, pixels); });
        case S3TCDecodeFlag::DXT3:
            return texture_blocks::decodeBlocks(
                encodeData, encodeLength, decodeData, pixelsWidth, pixelsHeight, 16,
                [](const uint8_t* block, Block& pixels) {
                    // Must run before the alpha decoder, because decodeColour writes whole pixels
                    // including their alpha.
                    decodeColour(block + 8, true, pixels);
                    texture_blocks::decodeExplicitAlpha(block, pixels);
                });
        case S3TCDecodeFlag::DXT5:
            return texture_blocks::decodeBlocks(
                encodeData, encodeLength, decodeData, pixelsWidth, pixelsHeight, 16,
                [](const uint8_t* block, Block& pixels) {
                    decodeColour(block + 8, true, pixels);
                    texture_blocks::decodeInterpolatedAlpha(block, pixels);
                });
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

}  // namespace kite
