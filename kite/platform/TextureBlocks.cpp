/*
 * Implements the colour and alpha helpers that the block decoders share; each one writes only the
 * channels it is responsible for.
 */
#include "kite/platform/TextureBlocks.h"

#include "kite/platform/ByteOrder.h"

namespace kite {
namespace texture_blocks {

Rgba fromRGB565(unsigned colour, uint8_t alpha) {
    const unsigned green = (colour >> 5) & 0x3F;
    // Red and blue scale by 8, so 31 gives 248. Green repeats its top bits: 63 becomes 252 + 3 =
    // 255.
    return {static_cast<uint8_t>((colour >> 11) * 8),
            static_cast<uint8_t>(green * 4 + (green >> 4)),
            static_cast<uint8_t>((colour & 0x1F) * 8), alpha};
}

Rgba mixThirds(const Rgba& c0, const Rgba& c1, unsigned weight0, unsigned weight1, uint8_t alpha) {
    auto mix = [&](uint8_t a, uint8_t b) {
        // 21/64 approximates one third: weights 2 and 1 on 248 and 0 give 496 × 21 / 64 = 162.
        return static_cast<uint8_t>((weight0 * a + weight1 * b) * 21 / 64);
    };
    return {mix(c0.r, c1.r), mix(c0.g, c1.g), mix(c0.b, c1.b), alpha};
}

void decodeExplicitAlpha(const uint8_t* block, Block& pixels) {
    const uint64_t bits = readLE64(block);
    for (int i = 0; i < 16; ++i) {
        // Multiplying by 17 maps 15 to 255.
        pixels[i].a = static_cast<uint8_t>(((bits >> (4 * i)) & 0xF) * 17);
    }
}

void decodeInterpolatedAlpha(const uint8_t* block, Block& pixels) {
    const unsigned a0 = block[0];
    const unsigned a1 = block[1];
    unsigned palette[8] = {a0, a1};
    // When a0 >= a1 there are six interpolated steps; otherwise four steps plus fixed 0 and 255.
    if (a0 >= a1) {
        for (unsigned i = 1; i < 7; ++i) {
            palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        }
    } else {
        for (unsigned i = 1; i < 5; ++i) {
            palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        }
        palette[6] = 0;
        palette[7] = 255;
    }
    // Shifting by 16 drops the two endpoint bytes, leaving 48 bits of indices.
    const uint64_t indices = readLE64(block) >> 16;
    for (int i = 0; i < 16; ++i) {
        pixels[i].a = static_cast<uint8_t>(palette[(indices >> (3 * i)) & 7]);
    }
}

}  // namespace texture_blocks
}  // namespace kite
