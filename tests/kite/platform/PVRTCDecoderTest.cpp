#include "kite/platform/PVRTCDecoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/kite/platform/TextureFileSupport.h"
#include "tests/support/GLTestSurface.h"

using namespace kite_test;

namespace {

constexpr Pixel kUntouched = {1, 2, 3, 4};
constexpr Pixel kBlack = {0, 0, 0, 255};
constexpr Pixel kWhite = {255, 255, 255, 255};

struct Decoded {
    bool ok;
    int width;
    std::vector<Pixel> pixels;
    const Pixel& at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

Decoded decode(const Bytes& blocks, int width, int height, bool twoBit) {
    Decoded out{false, width, std::vector<Pixel>(size_t(width) * height, kUntouched)};
    out.ok =
        kite::pvrtc_decode(blocks.data(), blocks.size(),
                           reinterpret_cast<uint8_t*>(out.pixels.data()), width, height, twoBit);
    return out;
}

// A pure colour for block k: red, green and blue full or empty by its three low bits.
uint32_t primaryA(int k) {
    return pvrtcOpaqueA(k & 1 ? 31 : 0, k & 2 ? 31 : 0, k & 4 ? 15 : 0);
}

Pixel primary(int k) {
    return {uint8_t(k & 1 ? 255 : 0), uint8_t(k & 2 ? 255 : 0), uint8_t(k & 4 ? 255 : 0), 255};
}

TEST(PVRTCDecoder, EqualColoursComeOutWhateverTheModulation) {
    const uint32_t red = pvrtcOpaqueA(31, 0, 0) | pvrtcOpaqueB(31, 0, 0);
    // Translucent colours: three alpha bits stand for the top of four, 14 x 17 = 238.
    const uint32_t translucentA = 7u << 12 | 15u << 8;
    const uint32_t translucentB = 7u << 28 | 15u << 24;
    struct Case {
        const char* name;
        int width, height;
        bool twoBit;
        uint32_t colours;
        Pixel expected;
    };
    const Case cases[] = {
        {"4 bpp", 8, 8, false, red, {255, 0, 0, 255}},
        {"2 bpp", 16, 8, true, red, {255, 0, 0, 255}},
        {"below the 8 x 8 minimum", 4, 2, false, red, {255, 0, 0, 255}},
        {"translucent", 8, 8, false, translucentA | translucentB, {255, 0, 0, 238}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes blocks;
        for (uint32_t k = 0; k < 4; ++k) {
            blocks = concat(
                {blocks, pvrtcBlock(0x9E3779B9u * (k + 1), c.colours, 0, c.twoBit && k == 2)});
        }
        const Decoded d = decode(blocks, c.width, c.height, c.twoBit);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.pixels, std::vector<Pixel>(d.pixels.size(), c.expected));
    }
}

// Blocks are stored in Morton order (y in the lower bit); each block's colour stands at its
// centre, and pixels between centres mix them, wrapping around the edges.
TEST(PVRTCDecoder, ReadsBlocksInMortonOrderAndMixesNeighbours) {
    // 2 x 2 blocks: stored block k at (k >> 1, k & 1); black, red, green, yellow.
    Bytes square;
    for (int k = 0; k < 4; ++k) {
        square = concat({square, pvrtcBlock(0, primaryA(k), 0, false)});
    }
    const Decoded d = decode(square, 8, 8, false);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.at(2, 2), primary(0));
    EXPECT_EQ(d.at(2, 6), primary(1));
    EXPECT_EQ(d.at(6, 2), primary(2));
    EXPECT_EQ(d.at(6, 6), primary(3));
    const Pixel halfway = {0, 128, 0, 255};
    EXPECT_EQ(d.at(4, 2), halfway);                    // between black (0, 0) and green (1, 0)
    EXPECT_EQ(d.at(0, 2), halfway);                    // the same two, across the left edge
    EXPECT_EQ(d.at(2, 4), (Pixel{128, 0, 0, 255}));    // black (0, 0) and red (0, 1)
    EXPECT_EQ(d.at(4, 4), (Pixel{128, 128, 0, 255}));  // all four

    // 4 x 2 blocks: Morton order within 2 x 2 squares, the squares left to right.
    Bytes wide;
    for (int k = 0; k < 8; ++k) {
        wide = concat({wide, pvrtcBlock(0, primaryA(k), 0, false)});
    }
    const Decoded w = decode(wide, 16, 8, false);
    ASSERT_TRUE(w.ok);
    for (int k = 0; k < 8; ++k) {
        const int bx = (k >> 1 & 1) | (k >> 2 << 1);
        const int by = k & 1;
        EXPECT_EQ(w.at(bx * 4 + 2, by * 4 + 2), primary(k)) << "block " << k;
    }
}

// From colour A (black) to colour B (white) in eighths.
TEST(PVRTCDecoder, FourBitModulationWeightsAndPunchThrough) {
    const uint32_t modulation = pvrtcFourBitModulation(sequence(4));
    const uint32_t blackA = pvrtcOpaqueA(0, 0, 0);
    const uint32_t whiteB = pvrtcOpaqueB(31, 31, 31);
    const Decoded standard =
        decode(repeated(pvrtcBlock(modulation, blackA, whiteB, false), 4), 8, 8, false);
    const Decoded punchThrough =
        decode(repeated(pvrtcBlock(modulation, blackA, whiteB, true), 4), 8, 8, false);
    const std::vector<Pixel> standardRow = {
        kBlack, {96, 96, 96, 255}, {159, 159, 159, 255}, kWhite};
    const std::vector<Pixel> punchRow = {kBlack, {128, 128, 128, 255}, {128, 128, 128, 0}, kWhite};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(standard.at(x, 5), standardRow[x % 4]) << x;
        EXPECT_EQ(punchThrough.at(x, 5), punchRow[x % 4]) << x;
    }
}

TEST(PVRTCDecoder, TwoBitModulationDirectAndAveraged) {
    const uint32_t blackA = pvrtcOpaqueA(0, 0, 0);
    const uint32_t whiteB = pvrtcOpaqueB(31, 31, 31);

    // Without the mode bit, one bit a pixel: odd columns take B.
    const Decoded direct =
        decode(repeated(pvrtcBlock(0xAAAAAAAAu, blackA, whiteB, false), 4), 16, 8, true);
    ASSERT_TRUE(direct.ok);
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(direct.at(x, 3), x % 2 ? kWhite : kBlack) << x;
    }

    // With it, rows 0 and 2 store full weight and rows 1 and 3 none; pixel (1, 0) is not
    // stored and averages its left and right neighbours (full), the ones above and below
    // (none), or all four, as the flag bits 0 and 20 say.
    struct Case {
        const char* name;
        uint32_t modulation;
        Pixel unstored;
    };
    const Case cases[] = {
        {"both", 0x00FF00FEu, {128, 128, 128, 255}},
        {"horizontal", 0x00EF00FFu, kWhite},
        {"vertical", 0x00FF00FFu, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d =
            decode(repeated(pvrtcBlock(c.modulation, blackA, whiteB, true), 4), 16, 8, true);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.at(0, 0), kWhite);
        EXPECT_EQ(d.at(1, 1), kBlack);
        EXPECT_EQ(d.at(1, 0), c.unstored);
        EXPECT_EQ(d.at(9, 4), c.unstored);
    }
}

TEST(PVRTCDecoder, RefusesOtherSidesThanPowersOfTwoAndShortSources) {
    const Bytes fourBlocks = repeated(pvrtcBlock(0, pvrtcOpaqueA(31, 0, 0), 0, false), 4);
    EXPECT_FALSE(decode(fourBlocks, 12, 8, false).ok);
    EXPECT_FALSE(decode(fourBlocks, 8, 0, false).ok);
    const Decoded shortSource =
        decode(Bytes(fourBlocks.begin(), fourBlocks.end() - 1), 8, 8, false);
    EXPECT_FALSE(shortSource.ok);
    EXPECT_EQ(shortSource.pixels, std::vector<Pixel>(64, kUntouched));
    EXPECT_FALSE(decode(fourBlocks, 32, 8, true).ok);  // 2 bpp: 4 x 2 blocks needed
    EXPECT_EQ(kite::pvrtcDataSize(32, 8, true), 64u);
    EXPECT_EQ(kite::pvrtcDataSize(2, 2, false), 32u);
}

}  // namespace
