/*
 * Checks the engine's TGA reader against files built by writeTga. Each read case makes pixels in
 * the order the engine should return them, converts a copy to file order with fileOrder, and
 * expects the decoded Image to match the unconverted pixels. The refusal test feeds files the
 * reader must reject and checks that each one logs a given phrase.
 */
#include <gtest/gtest.h>

#include <utility>

#include "tests/kite/platform/ImageTestSupport.h"

using kite::Image;
using PF = kite::Texture2D::PixelFormat;
using namespace kite_test;

namespace {

// Pixels in the order the engine hands them out (top row first, R before B, 16-bit pixels as
// R5G5B5A1), with runs of three equal pixels so that encoded files hold both packet kinds.
Bytes logicalPixels(int width, int height, int bytesPerPixel) {
    Bytes out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < bytesPerPixel; ++c) {
                // For width 300, x from 0 to 149 goes through x / 3, so x = 0, 1, 2 all give 0 and
                // x = 3, 4, 5 all give 29; from x = 150 on, neighbours differ. The y and c terms
                // keep rows and channels apart, and the result wraps to one byte.
                const int v = (x < width / 2 ? x / 3 : x) * 29 + y * 71 + c * 43;
                out.push_back(static_cast<unsigned char>(v & 0xFF));
            }
        }
    }
    return out;
}

// The same pixels as a TGA file stores them.
Bytes fileOrder(Bytes pixels, int width, int height, int depth, bool topOrigin) {
    const size_t bpp = depth / 8;
    for (size_t i = 0; i < pixels.size(); i += bpp) {
        if (depth >= 24) {
            // 24- and 32-bit TGA keeps B before R, so swapping bytes 0 and 2 gives file order;
            // alpha stays at byte 3.
            std::swap(pixels[i], pixels[i + 2]);
        } else if (depth == 16) {
            const uint16_t v = static_cast<uint16_t>(pixels[i] | (pixels[i + 1] << 8));
            // The engine word has alpha in bit 0 and the file word has it in bit 15, so the word
            // is rotated right by one: 0x0001 becomes 0x8000 and 0x0002 becomes 0x0001.
            const uint16_t stored = static_cast<uint16_t>((v >> 1) | ((v & 1) << 15));
            pixels[i] = static_cast<unsigned char>(stored & 0xFF);
            pixels[i + 1] = static_cast<unsigned char>(stored >> 8);
        }
    }
    // Bottom-origin files store the last row first; swapping row y with row height - 1 - y flips
    // them, and the middle row of an odd height stays where it is.
    if (!topOrigin) {
        const size_t rowBytes = size_t(width) * bpp;
        for (int y = 0; y < height / 2; ++y) {
            std::swap_ranges(pixels.begin() + long(y * rowBytes),
                             pixels.begin() + long((y + 1) * rowBytes),
                             pixels.begin() + long((height - 1 - y) * rowBytes));
        }
    }
    return pixels;
}

// One read case: the TGA image type (2 plain true colour, 3 plain grey, 10 run-length true
// colour), the bit depth, the row order and the render format the Image must report.
struct TgaCase {
    const char* name;
    unsigned char type;
    unsigned char depth;
    bool topOrigin;
    PF format;
    std::string id = {};
    Bytes colorMap = {};
};

TEST(ImageTga, ReadsPlainAndRunLengthFilesOfBothOrigins) {
    const TgaCase cases[] = {
        {"32-bit, top origin", 2, 32, true, PF::RGBA8888},
        {"32-bit, bottom origin", 2, 32, false, PF::RGBA8888},
        {"24-bit with id and colour map", 2, 24, false, PF::RGB888, "kite", {1, 2, 3, 4, 5, 6}},
        {"16-bit", 2, 16, false, PF::RGB5A1},
        {"grey", 3, 8, false, PF::I8},
        {"grey, top origin", 3, 8, true, PF::I8},
        {"rle 32-bit, top origin", 10, 32, true, PF::RGBA8888},
        {"rle 32-bit, bottom origin", 10, 32, false, PF::RGBA8888},
        {"rle 24-bit with id", 10, 24, false, PF::RGB888, "an id"},
        {"rle 16-bit", 10, 16, true, PF::RGB5A1},
    };
    const int width = 300;  // wider than one run-length packet
    const int height = 5;
    for (const TgaCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes expected = logicalPixels(width, height, c.depth / 8);
        TgaSpec shape;
        shape.type = c.type;
        shape.depth = c.depth;
        shape.width = width;
        shape.height = height;
        shape.topOrigin = c.topOrigin;
        shape.id = c.id;
        shape.colorMap = c.colorMap;
        shape.pixels = fileOrder(expected, width, height, c.depth, c.topOrigin);
        const ImagePtr image = decode(writeTga(shape));

        ASSERT_NE(image->getData(), nullptr);
        EXPECT_EQ(image->getFileType(), Image::Format::TGA);
        EXPECT_EQ(image->getRenderFormat(), c.format);
        EXPECT_EQ(image->getWidth(), width);
        EXPECT_EQ(image->getHeight(), height);
        EXPECT_FALSE(image->hasPremultipliedAlpha());
        EXPECT_EQ(pixelsOf(*image), expected);
    }
}

TEST(ImageTga, RefusesWhatItCannotReadWithALogLine) {
    auto tga = [](unsigned char type, unsigned char depth, int width, int height) {
        TgaSpec shape;
        shape.type = type;
        shape.depth = depth;
        shape.width = width;
        shape.height = height;
        shape.pixels = logicalPixels(width, height, depth / 8);
        return shape;
    };
    auto cut = [](Bytes file, size_t bytes) {
        file.resize(file.size() - bytes);
        return file;
    };
    TgaSpec claimsMore = tga(10, 32, 4, 4);
    Bytes manyPixelsFewBytes = writeTga(claimsMore);
    // The TGA width field is the little-endian pair at bytes 12 and 13, while the run-length body
    // still covers only 4 x 4 pixels.
    manyPixelsFewBytes[12] = 0x00;  // 16384 x 4 pixels declared, 64 encoded
    manyPixelsFewBytes[13] = 0x40;
    struct Case {
        const char* name;
        Bytes bytes;
        const char* logged;
    };
    const Case cases[] = {
        {"colour-indexed", writeTga(tga(1, 8, 4, 4)), "colour-indexed"},
        {"rle grey", writeTga(tga(11, 8, 4, 4)), "supported type"},
        {"15-bit pixels", writeTga(tga(2, 15, 4, 4)), "header refused"},
        {"16-bit grey", writeTga(tga(3, 16, 4, 4)), "header refused"},
        {"zero width", writeTga(tga(2, 32, 0, 4)), "header refused"},
        {"zero height", writeTga(tga(2, 32, 4, 0)), "header refused"},
        {"huge", writeTga(tga(2, 8, 65535, 1)), "header refused"},
        {"header only", cut(writeTga(tga(2, 32, 4, 4)), 64), "truncated"},
        {"plain pixels cut", cut(writeTga(tga(2, 32, 4, 4)), 1), "truncated"},
        {"rle pixels cut", cut(writeTga(tga(10, 32, 4, 4)), 1), "truncated"},
        {"rle far too short", manyPixelsFewBytes, "truncated"},
        {"shorter than a header", Bytes(17, 0), "too few"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture and a fresh Image per case, so the phrase and the null data belong to
        // this read alone.
        LogCapture log;
        ImagePtr image(new Image());
        EXPECT_FALSE(image->initWithImageData(c.bytes.data(), ssize_t(c.bytes.size())));
        EXPECT_EQ(image->getData(), nullptr);
        EXPECT_TRUE(log.contains(c.logged));
    }
}

}  // namespace
