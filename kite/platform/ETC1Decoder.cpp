#include "kite/platform/ETC1Decoder.h"

#include <algorithm>
#include <cstring>

#include "kite/platform/ByteOrder.h"
#include "kite/platform/TextureBlocks.h"

namespace kite {

namespace {

// The small and large modifiers of each intensity table; pixel indices 0-3 pick +small,
// +large, -small, -large.
constexpr int kIntensity[8][2] = {{2, 8},   {5, 17},  {9, 29},   {13, 42},
                                  {18, 60}, {24, 80}, {33, 106}, {47, 183}};

int widen4(uint32_t v) {
    return static_cast<int>(v * 17);
}

int widen5(uint32_t v) {
    return static_cast<int>((v << 3) | (v >> 2));
}

// A 3-bit two's-complement difference.
int delta3(uint32_t v) {
    return v >= 4 ? static_cast<int>(v) - 8 : static_cast<int>(v);
}

struct SubBlock {
    int base[3];
    int table;
};

// The two halves' base colours: 4-bit pairs in individual mode, a 5-bit colour and a 3-bit
// difference per channel in differential mode (wrapping within 5 bits).
void readBaseColours(uint32_t high, SubBlock halves[2]) {
    const bool differential = (high & 2) != 0;
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = 24 - 8 * channel;
        const uint32_t bits = (high >> shift) & 0xFF;
        if (differential) {
            const uint32_t first = bits >> 3;
            const uint32_t second = (first + static_cast<uint32_t>(delta3(bits & 7))) & 0x1F;
            halves[0].base[channel] = widen5(first);
            halves[1].base[channel] = widen5(second);
        } else {
            halves[0].base[channel] = widen4(bits >> 4);
            halves[1].base[channel] = widen4(bits & 0xF);
        }
    }
    halves[0].table = static_cast<int>((high >> 5) & 7);
    halves[1].table = static_cast<int>((high >> 2) & 7);
}

// The block's 4x4 RGB pixels, row by row. Pixel (x, y) takes index bit x * 4 + y of each of
// the two index halves; the flip bit splits the block into upper and lower halves instead of
// left and right ones.
void decodeBlock(const uint8_t* block, uint8_t pixels[16][3]) {
    const uint32_t high = readBE32(block);
    const uint32_t low = readBE32(block + 4);
    SubBlock halves[2];
    readBaseColours(high, halves);
    const bool flipped = (high & 1) != 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const SubBlock& half = halves[flipped ? (y >= 2) : (x >= 2)];
            const int bit = x * 4 + y;
            const unsigned index = (((low >> (16 + bit)) & 1) << 1) | ((low >> bit) & 1);
            const int magnitude = kIntensity[half.table][index & 1];
            const int modifier = index >= 2 ? -magnitude : magnitude;
            for (int c = 0; c < 3; ++c) {
                pixels[y * 4 + x][c] =
                    static_cast<uint8_t>(std::clamp(half.base[c] + modifier, 0, 255));
            }
        }
    }
}

}  // namespace

uint64_t etc1DataSize(int width, int height) {
    return texture_blocks::blockDataSize(width, height, 8);
}

bool etc1_decode(const uint8_t* encodeData, size_t encodeLength, uint8_t* decodeData, int width,
                 int height) {
    const uint64_t needed = etc1DataSize(width, height);
    if (needed == 0 || encodeData == nullptr || needed > encodeLength) {
        return false;
    }
    const size_t stride = static_cast<size_t>(width) * 3;
    const int blocksAcross = (width + 3) / 4;
    for (int by = 0; by * 4 < height; ++by) {
        for (int bx = 0; bx < blocksAcross; ++bx) {
            uint8_t pixels[16][3];
            decodeBlock(encodeData + (size_t(by) * blocksAcross + bx) * 8, pixels);
            const int rows = std::min(4, height - by * 4);
            const int columns = std::min(4, width - bx * 4);
            for (int y = 0; y < rows; ++y) {
                memcpy(decodeData + (size_t(by) * 4 + y) * stride + size_t(bx) * 12, pixels[y * 4],
                       size_t(columns) * 3);
            }
        }
    }
    return true;
}

}  // namespace kite
