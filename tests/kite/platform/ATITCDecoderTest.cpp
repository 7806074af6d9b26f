/*
 * Tests atitc_decode on hand-built ATITC blocks through the shared decodeBlocks helper. It covers
 * the two colour modes chosen by the top bit of endpoint 0, and the explicit and interpolated
 * alpha blocks that come before the colour block. It also covers a source too short for its
 * blocks, partial blocks at the image edge, and the byte size atitcLevelSize reports for a level.
 */
#include "kite/platform/ATITCDecoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/kite/platform/TextureFileSupport.h"
#include "tests/support/GLTestSurface.h"

using kite::ATITCDecodeFlag;
using namespace kite_test;

namespace {

// Binds the shared helper to the ATITC decoder, optionally reporting whether decoding succeeded.
std::vector<Pixel> decode(const Bytes& blocks, int width, int height, ATITCDecodeFlag flag,
                          bool* decoded = nullptr) {
    return decodeBlocks(kite::atitc_decode, blocks, width, height, flag, decoded);
}

TEST(ATITCDecoder, ModeBitClearRunsFromEndpointZeroToOneInThirds) {
    // Endpoint 0 is 5:5:5 with red in bits 10-14, and endpoint 1 is 5:6:5 with blue in the low
    // five bits; each full 5-bit value widens to 248.
    const uint16_t red555 = 31 << 10;
    const uint16_t blue565 = 31;
    EXPECT_EQ(decode(colourBlock(red555, blue565, sequence(4)), 4, 4, ATITCDecodeFlag::ATC_RGB),
              rowsOf({{248, 0, 0, 255}, {162, 0, 81, 255}, {81, 0, 162, 255}, {0, 0, 248, 255}}));
}

TEST(ATITCDecoder, ModeBitSetGivesBlackAQuarterLessEndpointZeroAndEndpointOne) {
    // c0 = (20, 16, 2) in 5 bits: green gains a sixth bit from its top one, 33 -> 134.
    const uint16_t c0 = 0x8000 | (20 << 10) | (16 << 5) | 2;
    // c1 = (8, 32, 31) in 5:6:5 -> (64, 130, 248); a quarter of its blue exceeds c0's blue.
    const uint16_t c1 = (8 << 11) | (32 << 5) | 31;
    // The indices give black, endpoint 0 less a quarter of endpoint 1, endpoint 0, then endpoint
    // 1. In red that is 160 − 64 / 4 = 144, and in green 134 − 32 = 102.
    EXPECT_EQ(
        decode(colourBlock(c0, c1, sequence(4)), 4, 4, ATITCDecodeFlag::ATC_RGB),
        rowsOf({{0, 0, 0, 255}, {144, 102, 0, 255}, {160, 134, 16, 255}, {64, 130, 248, 255}}));
}

TEST(ATITCDecoder, AlphaBlocksPrecedeTheColourBlock) {
    const Bytes colour = colourBlock(31 << 10, 31, 3);
    const std::vector<Pixel> explicitAlpha =
        decode(concat({explicitAlphaBlock(sequence(16)), colour}), 4, 4,
               ATITCDecodeFlag::ATC_EXPLICIT_ALPHA);
    const std::vector<Pixel> interpolated =
        decode(concat({interpolatedAlphaBlock(60, 200, sequence(8)), colour}), 4, 4,
               ATITCDecodeFlag::ATC_INTERPOLATED_ALPHA);
    // With 60 < 200, indices 2 to 5 step by (200 − 60) / 5 = 28 from 60, and indices 6 and 7 are
    // fixed at 0 and 255.
    const int palette[8] = {60, 200, 88, 116, 144, 172, 0, 255};
    for (int i = 0; i < 16; ++i) {
        // Explicit alpha is 4 bits widened by 17, so index i gives i × 17 and 15 gives 255.
        EXPECT_EQ(explicitAlpha[i], (Pixel{0, 0, 248, uint8_t(i * 17)})) << i;
        EXPECT_EQ(interpolated[i], (Pixel{0, 0, 248, uint8_t(palette[i % 8])})) << i;
    }
}

TEST(ATITCDecoder, RefusesASourceShorterThanItsBlocksAndSkipsPartialBlocks) {
    bool decoded = true;
    // 15 bytes is one short of a block with interpolated alpha, so the call fails and no pixel is
    // written.
    EXPECT_EQ(decode(Bytes(15, 0), 4, 4, ATITCDecodeFlag::ATC_INTERPOLATED_ALPHA, &decoded),
              std::vector<Pixel>(16, kUntouched));
    EXPECT_FALSE(decoded);

    // 5 x 4 pixels: two blocks in the file, the second one partial and left alone.
    const std::vector<Pixel> pixels = decode(concat({colourBlock(31 << 10, 0, 0), Bytes(8, 0)}), 5,
                                             4, ATITCDecodeFlag::ATC_RGB, &decoded);
    EXPECT_TRUE(decoded);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(pixels[size_t(y) * 5], (Pixel{248, 0, 0, 255}));
        // The fifth column belongs to the partial second block and is never written.
        EXPECT_EQ(pixels[size_t(y) * 5 + 4], kUntouched);
    }
    // The size still rounds the width up to two blocks: 2 × 8 bytes for RGB, and 2 × 16 once an
    // alpha block precedes each colour block.
    EXPECT_EQ(kite::atitcLevelSize(5, 4, ATITCDecodeFlag::ATC_RGB), 16u);
    EXPECT_EQ(kite::atitcLevelSize(5, 4, ATITCDecodeFlag::ATC_EXPLICIT_ALPHA), 32u);
}

}  // namespace
