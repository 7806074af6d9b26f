/*
 * Tests the S3TC block decoder in its DXT1, DXT3 and DXT5 modes, first against hand-built blocks
 * whose palettes are known, then against the GL driver decoding the same random blocks. Each case
 * builds blocks with the TextureFileSupport helpers and decodes into an output prefilled with
 * kUntouched, so any pixel still equal to kUntouched shows where the decoder wrote nothing. The
 * GPU fixture uploads the blocks as a compressed texture, draws it, reads it back and compares
 * pixel by pixel within fixed tolerances.
 */
#include "kite/platform/S3TCDecoder.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "kite/base/Configuration.h"
#include "tests/kite/platform/TextureFileSupport.h"
#include "tests/support/RenderTestSurface.h"

using kite::S3TCDecodeFlag;
using kite_test::Bytes;
using kite_test::Pixel;
using namespace kite_test;

namespace {

// Output is width x height pixels prefilled with kUntouched; when decoded is given, it receives
// the decoder's boolean result, which the output alone cannot show.
std::vector<Pixel> decode(const Bytes& blocks, int width, int height, S3TCDecodeFlag flag,
                          bool* decoded = nullptr) {
    return decodeBlocks(kite::s3tc_decode, blocks, width, height, flag, decoded);
}

// sequence(4) gives pixel i the index i % 4, so every row holds indices 0, 1, 2, 3 and rowsOf
// repeats a single expected row four times.
TEST(S3TCDecoder, ColourBlocksUseFourColoursOrThreeAndTransparentBlack) {
    // Endpoint 0 (31, 32, 0) widens to (248, 130, 0): green is g6 x 4 + (g6 >> 4).
    const uint16_t orange = (31 << 11) | (32 << 5);
    const uint16_t cyan = (63 << 5) | 31;
    // The endpoints compare as unsigned 16-bit values: orange 0xFC00 is above cyan 0x07FF, so the
    // four-colour palette applies and indices 2 and 3 are mixes of the two endpoints.
    EXPECT_EQ(
        decode(colourBlock(orange, cyan, sequence(4)), 4, 4, S3TCDecodeFlag::DXT1),
        rowsOf({{248, 130, 0, 255}, {0, 255, 248, 255}, {162, 168, 81, 255}, {81, 210, 162, 255}}));

    // Endpoint 0 not above endpoint 1: the midpoint, then transparent black.
    const uint16_t blue = 31;
    // Blue 0x001F is below red 0xF800, so DXT1 switches to three colours, and index 3 becomes
    // transparent black with alpha 0.
    const uint16_t red = 31 << 11;
    EXPECT_EQ(decode(colourBlock(blue, red, sequence(4)), 4, 4, S3TCDecodeFlag::DXT1),
              rowsOf({{0, 0, 248, 255}, {248, 0, 0, 255}, {124, 0, 124, 255}, {0, 0, 0, 0}}));
}

// The DXT3 block is 8 bytes of explicit alpha followed by an 8-byte colour block; sequence(16)
// gives pixel i the alpha nibble i.
TEST(S3TCDecoder, ExplicitAlphaWidensEachNibbleAndKeepsFourColours) {
    // With separate alpha the colours are interpolated even when endpoint 0 <= endpoint 1.
    const Bytes block = concat({explicitAlphaBlock(sequence(16)), colourBlock(31, 31 << 11,
                                                                              BlockValues{
                                                                                  2,
                                                                                  2,
                                                                                  2,
                                                                                  2,
                                                                                  2,
                                                                                  2,
                                                                                  2,
                                                                                  2,
                                                                                  2,
                                                                                  2,
                                                                                  2,
                                                                                  2,
                                                                                  2,
                                                                                  2,
                                                                                  2,
                                                                                  2,
                                                                              })});
    // Every pixel uses index 2, which here gives a two-to-one mix toward endpoint 0 (blue), not
    // the three-colour midpoint that DXT1 would use for the same endpoints.
    const std::vector<Pixel> pixels = decode(block, 4, 4, S3TCDecodeFlag::DXT3);
    for (int i = 0; i < 16; ++i) {
        // A nibble widens by multiplying by 17, so 0 maps to 0 and 15 maps to 255.
        EXPECT_EQ(pixels[i], (Pixel{81, 0, 162, uint8_t(i * 17)})) << "pixel " << i;
    }
}

// With a0 above a1 there are six interpolated steps, for example (6 x 200 + 60) / 7 = 180.
// Otherwise there are four steps, (4 x 60 + 200) / 5 = 88, followed by 0 and 255. The colour half
// is endpoint 0xFFFF at index 0, so every pixel shows 248, 255, 248.
TEST(S3TCDecoder, InterpolatedAlphaPalettes) {
    struct Case {
        uint8_t a0, a1;
        std::array<int, 8> palette;
    };
    const Case cases[] = {
        {200, 60, {200, 60, 180, 160, 140, 120, 100, 80}},
        {60, 200, {60, 200, 88, 116, 144, 172, 0, 255}},
        // Equal endpoints take the eight-value palette, so indices 6 and 7 stay at a0.
        {90, 90, {90, 90, 90, 90, 90, 90, 90, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.a0));
        const Bytes block =
            concat({interpolatedAlphaBlock(c.a0, c.a1, sequence(8)), colourBlock(0xFFFF, 0, 0)});
        // sequence(8) gives pixel i the 3-bit index i % 8, so pixels i and i + 8 share a palette
        // entry.
        const std::vector<Pixel> pixels = decode(block, 4, 4, S3TCDecodeFlag::DXT5);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(pixels[i], (Pixel{248, 255, 248, uint8_t(c.palette[i % 8])})) << i;
        }
    }
}

// Blocks are read row by row, two per row here: red, green / blue, white. The right column covers
// only x = 4 and 5, so green and white are never written.
TEST(S3TCDecoder, WalksWholeRowsOfBlocksAndSkipsPartialOnes) {
    // 6 x 8 pixels are stored as 2 x 2 blocks; only the left column of blocks is whole.
    const uint16_t red = 31 << 11;
    const uint16_t green = 63 << 5;
    const uint16_t blue = 31;
    const Bytes blocks = concat({colourBlock(red, 0, 0), colourBlock(green, 0, 0),
                                 colourBlock(blue, 0, 0), colourBlock(0xFFFF, 0, 0)});
    bool decoded = false;
    const std::vector<Pixel> pixels = decode(blocks, 6, 8, S3TCDecodeFlag::DXT1, &decoded);
    // Skipping partial blocks still counts as success.
    EXPECT_TRUE(decoded);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 6; ++x) {
            const Pixel expected =
                x >= 4 ? kUntouched : (y < 4 ? Pixel{248, 0, 0, 255} : Pixel{0, 0, 248, 255});
            EXPECT_EQ(pixels[size_t(y) * 6 + x], expected) << x << ", " << y;
        }
    }

    // Sides below 4 hold no whole block: nothing is written.
    EXPECT_EQ(decode(colourBlock(red, 0, 0), 2, 3, S3TCDecodeFlag::DXT1, &decoded),
              std::vector<Pixel>(6, kUntouched));
    // Even when no pixel was written, the decoder reports success.
    EXPECT_TRUE(decoded);
}

// Three DXT1 blocks are 24 bytes, while 8 x 8 needs four blocks, or 32 bytes. The decoder refuses
// the source and writes no pixel.
TEST(S3TCDecoder, RefusesASourceShorterThanItsBlocks) {
    const Bytes threeBlocks = repeated(colourBlock(0xFFFF, 0, 0), 3);
    bool decoded = true;
    EXPECT_EQ(decode(threeBlocks, 8, 8, S3TCDecodeFlag::DXT1, &decoded),
              std::vector<Pixel>(64, kUntouched));
    EXPECT_FALSE(decoded);
    // DXT5 blocks are 16 bytes: 24 bytes do not hold two of them.
    decode(threeBlocks, 8, 4, S3TCDecodeFlag::DXT5, &decoded);
    EXPECT_FALSE(decoded);
    // The level size rounds 9 x 5 up to 3 x 2 blocks, so partial blocks count here even though
    // decoding skips them.
    EXPECT_EQ(kite::s3tcLevelSize(9, 5, S3TCDecodeFlag::DXT1), 3u * 2 * 8);
    EXPECT_EQ(kite::s3tcLevelSize(9, 5, S3TCDecodeFlag::DXT3), 3u * 2 * 16);
}

// Mesa's own S3TC decoding, drawn and read back, is the reference. It widens 5-bit channels by
// repeating bits and divides by three exactly, so colours may differ by a few steps; it rounds
// interpolated alpha where the decoder truncates, so that may differ by one. Explicit and
// one-bit alpha must match.
class S3TCDecoderOnTheGPU : public RenderTestSurface {
protected:
    // Each block is built from random bytes: for DXT3, 8 alpha bytes; for DXT5, two distinct alpha
    // endpoints and 6 index bytes; then 8 colour bytes for every mode.
    static Bytes randomBlocks(int count, S3TCDecodeFlag flag) {
        Bytes out;
        for (int i = 0; i < count; ++i) {
            if (flag == S3TCDecodeFlag::DXT3) {
                for (int b = 0; b < 8; ++b) {
                    out.push_back(uint8_t(rand() & 0xFF));
                }
            } else if (flag == S3TCDecodeFlag::DXT5) {
                // Equal endpoints are the one case where the palettes are read differently.
                uint8_t a0 = uint8_t(rand() & 0xFF);
                uint8_t a1 = uint8_t(rand() & 0xFF);
                if (a0 == a1) {
                    // Flipping the low bit makes a1 differ from a0 without leaving the 0..255
                    // range.
                    a1 ^= 1;
                }
                out.insert(out.end(), {a0, a1});
                for (int b = 0; b < 6; ++b) {
                    out.push_back(uint8_t(rand() & 0xFF));
                }
            }
            for (int b = 0; b < 8; ++b) {
                out.push_back(uint8_t(rand() & 0xFF));
            }
        }
        return out;
    }
};

TEST_F(S3TCDecoderOnTheGPU, DecodesLikeMesa) {
    // Without driver support there is no reference to compare against, so the test is skipped.
    if (!kite::Configuration::getInstance()->supportsS3TC()) {
        GTEST_SKIP() << "the GL driver has no S3TC";
    }
    struct Case {
        S3TCDecodeFlag flag;
        GLenum internalFormat;
    };
    const Case cases[] = {
        {S3TCDecodeFlag::DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {S3TCDecodeFlag::DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT},
        {S3TCDecodeFlag::DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
    };
    constexpr int kTextureWidth = 32;
    constexpr int kTextureHeight = 16;
    // A fixed seed makes the random blocks, and therefore any reported mismatch, repeat from run
    // to run.
    srand(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flag));
        // Evaluated left to right: 32 / 4 = 8, then 8 x 16 = 128, then 128 / 4 = 32 blocks, which
        // is 8 x 4 blocks.
        const Bytes blocks = randomBlocks(kTextureWidth / 4 * kTextureHeight / 4, c.flag);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Nearest filtering makes each drawn pixel exactly one texel, so the readback lines up
        // with the decoder's pixels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, c.internalFormat, kTextureWidth, kTextureHeight, 0,
                               GLsizei(blocks.size()), blocks.data());
        // The upload must be accepted; otherwise the reference would be garbage.
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        const std::vector<Pixel> reference = drawTexture(texture, kTextureWidth, kTextureHeight);
        glDeleteTextures(1, &texture);

        const std::vector<Pixel> decoded = decode(blocks, kTextureWidth, kTextureHeight, c.flag);
        // Only interpolated alpha may differ by one step; explicit alpha and DXT1 one-bit alpha
        // must match exactly.
        const int alphaSlack = c.flag == S3TCDecodeFlag::DXT5 ? 1 : 0;
        int mismatches = 0;
        for (size_t i = 0; i < decoded.size(); ++i) {
            const Pixel& d = decoded[i];
            const Pixel& r = reference[i];
            const bool near = std::abs(d.r - r.r) <= 12 && std::abs(d.g - r.g) <= 12 &&
                              std::abs(d.b - r.b) <= 12 && std::abs(d.a - r.a) <= alphaSlack;
            // Every mismatch is counted, but only the first five are printed, which keeps the log
            // short.
            if (!near && ++mismatches <= 5) {
                ADD_FAILURE() << "pixel " << i << ": decoded " << d << ", Mesa " << r;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

}  // namespace
