#include "kite/base/FpsImages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

uint32_t bigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

TEST(FpsImagesTest, EmbedsTheCommittedPicture) {
    std::ifstream file(KITE_SOURCE_DIR "/tools/fps_images.png", std::ios::binary);
    ASSERT_TRUE(file);
    std::string committed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string embedded(reinterpret_cast<const char*>(kt_fps_images_png), kt_fps_images_len());
    EXPECT_EQ(embedded, committed);
}

TEST(FpsImagesTest, IsA999By54RgbaPng) {
    ASSERT_GT(kt_fps_images_len(), 33u);
    const unsigned char* png = kt_fps_images_png;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(png), 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(png + 12), 4), "IHDR");
    EXPECT_EQ(bigEndian32(png + 16), 999u);
    EXPECT_EQ(bigEndian32(png + 20), 54u);
    EXPECT_EQ(png[24], 8);  // bits per channel
    EXPECT_EQ(png[25], 6);  // colour type: RGBA
}

}  // namespace
