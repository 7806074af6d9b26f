#include "kite/platform/ATITCDecoder.h"

#include <algorithm>

#include "kite/platform/ByteOrder.h"
#include "kite/platform/TextureBlocks.h"

namespace kite {

namespace {

using texture_blocks::Block;
using texture_blocks::mixThirds;
using texture_blocks::Rgba;

constexpr unsigned kModeBit = 0x8000;

uint8_t widenGreen(unsigned green6) {
    return static_cast<uint8_t>(green6 * 4 + (green6 >> 4));
}

// Endpoint 0: a mode bit over five bits each of red, green and blue (red highest). Green gets
// a sixth bit by repeating its top bit, as endpoint 1 has six.
Rgba fromRGB555(unsigned c) {
    const unsigned green5 = (c >> 5) & 0x1F;
    return {static_cast<uint8_t>(((c >> 10) & 0x1F) * 8), widenGreen((green5 << 1) | (green5 >> 4)),
            static_cast<uint8_t>((c & 0x1F) * 8), 255};
}

// c0 - c1 / 4 on each channel, at least 0.
Rgba lessAQuarter(const Rgba& c0, const Rgba& c1) {
    auto less = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::max(0, a - b / 4)); };
    return {less(c0.r, c1.r), less(c0.g, c1.g), less(c0.b, c1.b), 255};
}

// Two endpoints and sixteen 2-bit indices. With the mode bit clear the palette runs from c0 to
// c1 in thirds; with it set it is black, c0 - c1 / 4, c0, c1.
void decodeColour(const uint8_t* block, Block& pixels) {
    const unsigned e0 = readLE16(block);
    const Rgba c0 = fromRGB555(e0);
    // Endpoint 1: RGB565.
    const Rgba c1 = texture_blocks::fromRGB565(readLE16(block + 2), 255);
    Rgba palette[4];
    if ((e0 & kModeBit) == 0) {
        palette[0] = c0;
        palette[1] = mixThirds(c0, c1, 2, 1, 255);
        palette[2] = mixThirds(c0, c1, 1, 2, 255);
        palette[3] = c1;
    } else {
        palette[0] = {0, 0, 0, 255};
        palette[1] = lessAQuarter(c0, c1);
        palette[2] = c0;
        palette[3] = c1;
    }
    const uint32_t indices = readLE32(block + 4);
    for (int i = 0; i < 16; ++i) {
        pixels[i] = palette[(indices >> (2 * i)) & 3];
    }
}

}  // namespace

uint64_t atitcLevelSize(int width, int height, ATITCDecodeFlag flag) {
    return texture_blocks::blockDataSize(width, height, flag == ATITCDecodeFlag::ATC_RGB ? 8 : 16);
}

bool atitc_decode(const uint8_t* encodeData, size_t encodeLength, uint8_t* decodeData,
                  int pixelsWidth, int pixelsHeight, ATITCDecodeFlag decodeFlag) {
    switch (decodeFlag) {
        case ATITCDecodeFlag::ATC_RGB:
            return texture_blocks::decodeBlocks(encodeData, encodeLength, decodeData, pixelsWidth,
                                                pixelsHeight, 8, decodeColour);
        case ATITCDecodeFlag::ATC_EXPLICIT_ALPHA:
            return texture_blocks::decodeBlocks(
                encodeData, encodeLength, decodeData, pixelsWidth, pixelsHeight, 16,
                [](const uint8_t* block, Block& pixels) {
                    decodeColour(block + 8, pixels);
                    texture_blocks::decodeExplicitAlpha(block, pixels);
                });
        case ATITCDecodeFlag::ATC_INTERPOLATED_ALPHA:
            return texture_blocks::decodeBlocks(
                encodeData, encodeLength, decodeData, pixelsWidth, pixelsHeight, 16,
                [](const uint8_t* block, Block& pixels) {
                    decodeColour(block + 8, pixels);
                    texture_blocks::decodeInterpolatedAlpha(block, pixels);
                });
    }
    return false;
}

}  // namespace kite
