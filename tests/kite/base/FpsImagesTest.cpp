/*
 * Verifies the built-in frame-rate glyph picture at three levels. The compiled-in bytes must match
 * the PNG file kept in the source tree. Its header must declare a 999 by 54 image with 8-bit RGBA
 * pixels. Once decoded, every glyph cell must have some visible pixel, and the rows beneath the
 * cells must be fully transparent.
 */
#include "kite/base/FpsImages.h"

#include <gtest/gtest.h>

#include "tests/kite/platform/ImageTestSupport.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Reads four bytes as an unsigned big-endian integer, the byte order of PNG header fields. For the
// bytes 00 00 03 E7 it gives 3 × 256 + 231 = 999.
uint32_t bigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

TEST(FpsImagesTest, EmbedsTheCommittedPicture) {
    // KITE_SOURCE_DIR is joined to the path by literal string concatenation at compile time.
    std::ifstream file(KITE_SOURCE_DIR "/tools/fps_images.png", std::ios::binary);
    ASSERT_TRUE(file);
    // The extra parentheses stop this being parsed as a function declaration, so the whole stream
    // is read into the string.
    std::string committed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string embedded(reinterpret_cast<const char*>(kt_fps_images_png), kt_fps_images_len());
    EXPECT_EQ(embedded, committed);
}

TEST(FpsImagesTest, IsA999By54RgbaPng) {
    // 33 bytes is the 8-byte signature plus the first chunk: 4 bytes of length, 4 of type, 13 of
    // header data and 4 of CRC. That covers every offset read below, up to 25.
    ASSERT_GT(kt_fps_images_len(), 33u);
    const unsigned char* png = kt_fps_images_png;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(png), 8), "\x89PNG\r\n\x1a\n");
    // Offsets 8 to 11 hold the chunk length, so the type starts at 12, the width at 16 and the
    // height at 20.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(png + 12), 4), "IHDR");
    EXPECT_EQ(bigEndian32(png + 16), 999u);
    EXPECT_EQ(bigEndian32(png + 20), 54u);
    EXPECT_EQ(png[24], 8);  // bits per channel
    EXPECT_EQ(png[25], 6);  // colour type: RGBA
}

// A label maps a space past the last cell and, under clamp-to-edge sampling, reads the bottom
// row: everything below the cells must be clear, while every cell from "." to "~" has ink.
TEST(FpsImagesTest, CellsHoldGlyphsAndTheRowsBelowAreTransparent) {
    kite_test::ImagePtr image(new kite::Image());
    ASSERT_TRUE(image->initWithImageData(kt_fps_images_png, kt_fps_images_len()));
    ASSERT_EQ(image->getWidth(), 999);
    ASSERT_EQ(image->getHeight(), 54);
    ASSERT_EQ(image->getDataLen(), 999 * 54 * 4);
    // Alpha is the fourth byte of each RGBA pixel, and each row is 999 pixels wide.
    auto alpha = [&](int x, int y) { return image->getData()[(y * 999 + x) * 4 + 3]; };

    for (int y = 32; y < 54; ++y) {
        for (int x = 0; x < 999; ++x) {
            ASSERT_EQ(alpha(x, y), 0) << "at " << x << ", " << y;
        }
    }
    // Each cell is 12 pixels wide and 32 rows tall, one per character from '.' to '~' inclusive.
    // '~' - '.' is 80, which gives 81 cells spanning x from 0 to 971.
    for (int cell = 0; cell <= '~' - '.'; ++cell) {
        bool inked = false;
        for (int y = 0; y < 32 && !inked; ++y) {
            for (int x = cell * 12; x < cell * 12 + 12 && !inked; ++x) {
                inked = alpha(x, y) != 0;
            }
        }
        EXPECT_TRUE(inked) << "cell of '" << static_cast<char>('.' + cell) << "'";
    }
}

}  // namespace
