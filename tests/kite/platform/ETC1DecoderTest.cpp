/*
 * Tests etc1_decode on hand-built ETC1 blocks in individual and differential mode, with and
 * without the flip bit. It also covers edge blocks that reach past the image, and input that is
 * too short or has an empty side. The GPU case then draws random blocks through the GL driver
 * wherever it accepts ETC1 textures. Each pixel the driver produces must match etc1_decode's
 * output.
 */
#include "kite/platform/ETC1Decoder.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/kite/platform/TextureFileSupport.h"
#include "tests/support/RenderTestSurface.h"

using namespace kite_test;

namespace {

// Holds a decoded colour as ints, so comparisons and failure messages show numbers rather than
// characters.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// Lets gtest print mismatched colours in failure messages.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

std::vector<Rgb> decode(const Bytes& blocks, int width, int height, bool* decoded = nullptr) {
    // The output is pre-filled with 7s, so a test can tell which bytes the decoder wrote.
    Bytes out(size_t(width) * height * 3, 7);
    const bool ok = kite::etc1_decode(blocks.data(), blocks.size(), out.data(), width, height);
    if (decoded != nullptr) {
        *decoded = ok;
    }
    std::vector<Rgb> pixels;
    // Groups the output three bytes per pixel, since ETC1 decodes to RGB without alpha.
    for (size_t i = 0; i + 2 < out.size(); i += 3) {
        pixels.push_back({out[i], out[i + 1], out[i + 2]});
    }
    return pixels;
}

// Turns grey levels into RGB triples with equal channels.
std::vector<Rgb> greys(std::initializer_list<int> values) {
    std::vector<Rgb> out;
    for (int v : values) {
        out.push_back({v, v, v});
    }
    return out;
}

// Both halves see every index: left half 136 with table 0 (2, 8), right half 68 with table 7
// (47, 183); indices 0-3 add +small, +large, -small, -large, clamped to 0..255.
const BlockValues kIndices = {0, 1, 0, 1, 2, 3, 2, 3, 0, 0, 1, 1, 3, 3, 2, 2};

TEST(ETC1Decoder, IndividualModeWithAndWithoutTheFlipBit) {
    // Without the flip bit the halves are columns 0-1 and columns 2-3. So pixel (2, 0) is 68 + 47
    // = 115, pixel (3, 0) is 68 + 183 = 251, and pixel (3, 1) is 68 − 183, clamped to 0.
    const Bytes sideBySide = etc1Individual({8, 8, 8}, {4, 4, 4}, 0, 7, false, kIndices);
    EXPECT_EQ(decode(sideBySide, 4, 4), greys({138, 144, 115, 251,  //
                                               134, 128, 21, 0,     //
                                               138, 138, 251, 251,  //
                                               128, 128, 21, 21}));
    const Bytes stacked = etc1Individual({8, 8, 8}, {4, 4, 4}, 0, 7, true, kIndices);
    // With the flip bit the halves are rows 0-1 and rows 2-3, so table 7 around 68 now applies to
    // the lower two rows.
    EXPECT_EQ(decode(stacked, 4, 4), greys({138, 144, 138, 144,  //
                                            134, 128, 134, 128,  //
                                            115, 115, 251, 251,  //
                                            0, 0, 21, 21}));
}

TEST(ETC1Decoder, DifferentialModeAddsTheSignedDifference) {
    // (20, 10, 31) widens to (165, 82, 255); with (-3, 3, 0) the right half is (140, 107, 255).
    const Bytes block = etc1Differential({20, 10, 31}, {-3, 3, 0}, 1, 2, false, BlockValues{});
    const std::vector<Rgb> pixels = decode(block, 4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const Rgb expected = x < 2 ? Rgb{170, 87, 255} : Rgb{149, 116, 255};
            EXPECT_EQ(pixels[size_t(y) * 4 + x], expected) << x << ", " << y;
        }
    }
}

TEST(ETC1Decoder, EdgeBlocksGiveOnlyTheirPixelsInsideTheImage) {
    const Bytes red = etc1Individual({15, 0, 0}, {15, 0, 0}, 0, 0, false, BlockValues{});
    const Bytes green = etc1Individual({0, 15, 0}, {0, 15, 0}, 0, 0, false, BlockValues{});
    bool decoded = false;
    // A 5 × 3 image needs two blocks across and one down. Only column 0 and rows 0-2 of the second
    // block lie inside the image.
    const std::vector<Rgb> pixels = decode(concat({red, green}), 5, 3, &decoded);
    ASSERT_TRUE(decoded);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Base 15 widens to 255 and 0 stays 0, and index 0 adds table 0's 2. So the full
            // channel clamps at 255 and the others read 2.
            EXPECT_EQ(pixels[size_t(y) * 5 + x], (x < 4 ? Rgb{255, 2, 2} : Rgb{2, 255, 2}))
                << x << ", " << y;
        }
    }

    // One byte short of the two blocks, or an empty side: nothing is written.
    EXPECT_EQ(decode(Bytes(15, 0), 5, 3, &decoded), std::vector<Rgb>(15, Rgb{7, 7, 7}));
    EXPECT_FALSE(decoded);
    decode(Bytes(16, 0), 0, 3, &decoded);
    EXPECT_FALSE(decoded);
    // The data size rounds both sides up to whole blocks: 2 × 1 blocks of 8 bytes each.
    EXPECT_EQ(kite::etc1DataSize(5, 3), 16u);
}

// Where Mesa offers ETC1 textures, its decoding is an exact reference.
class ETC1DecoderOnTheGPU : public RenderTestSurface {};

// Random blocks, without differential ones whose second colour would leave 0..31 (their
// decoding is not defined).
Bytes randomEtc1Blocks(int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        unsigned char block[8];
        for (unsigned char& b : block) {
            b = uint8_t(rand() & 0xFF);
        }
        // Bit 1 of byte 3 selects differential mode. Then bytes 0-2 each hold a 5-bit base in the
        // top bits and a 3-bit signed difference in the low bits.
        if (block[3] & 2) {
            for (int c = 0; c < 3; ++c) {
                const int base = block[c] >> 3;
                // In three-bit two's complement, 4..7 stand for -4..-1.
                const int delta = (block[c] & 7) >= 4 ? (block[c] & 7) - 8 : (block[c] & 7);
                if (base + delta < 0 || base + delta > 31) {
                    // A block whose base plus difference leaves 0..31 in any channel is switched
                    // to individual mode rather than dropped.
                    block[3] &= ~2;
                }
            }
        }
        out.insert(out.end(), block, block + 8);
    }
    return out;
}

TEST_F(ETC1DecoderOnTheGPU, DecodesLikeMesa) {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // The test is skipped when the driver gives no extension string or lacks the ETC1 extension.
    if (extensions == nullptr ||
        strstr(extensions, "GL_OES_compressed_ETC1_RGB8_texture") == nullptr) {
        GTEST_SKIP() << "the GL driver has no ETC1 textures";
    }
    constexpr int kTextureWidth = 32;
    constexpr int kTextureHeight = 16;
    // A fixed seed keeps the random blocks the same on every run.
    srand(11);
    // One 8-byte block per 4 × 4 tile: 8 × 4 = 32 blocks.
    const Bytes blocks = randomEtc1Blocks(kTextureWidth / 4 * kTextureHeight / 4);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Nearest filtering makes each drawn pixel exactly one texel, with no blending between
    // neighbours.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_ETC1_RGB8_OES, kTextureWidth, kTextureHeight, 0,
                           GLsizei(blocks.size()), blocks.data());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The driver's own decoding, drawn and read back, is the reference for each pixel.
    const std::vector<Pixel> reference = drawTexture(texture, kTextureWidth, kTextureHeight);
    glDeleteTextures(1, &texture);

    const std::vector<Rgb> decoded = decode(blocks, kTextureWidth, kTextureHeight);
    int mismatches = 0;
    for (size_t i = 0; i < decoded.size(); ++i) {
        const Rgb mesa = {reference[i].r, reference[i].g, reference[i].b};
        // Every mismatch is counted, but only the first five are reported.
        if (!(decoded[i] == mesa) && ++mismatches <= 5) {
            ADD_FAILURE() << "pixel " << i << ": decoded " << decoded[i] << ", Mesa " << mesa;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
