/*
 * Checks Texture2D's static pixel conversion in three ways. Each listed source and target pair is
 * run over a two-pixel input, and its output is compared byte for byte. Pairs with nothing to
 * convert must hand back the input pointer and length together with the source format. The pixel
 * format table must describe the uploadable formats and must have no entry for the formats listed
 * as absent. The inputs come from one shared table of source pixels, and the tests share no other
 * state.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "kite/renderer/Texture2D.h"

using kite::Texture2D;
using PF = Texture2D::PixelFormat;
using Bytes = std::vector<unsigned char>;

namespace {

// Two pixels of each source format: the second catches a wrong stride.
const std::map<PF, Bytes>& sources() {
    // Built once, on the first call, as a function-local static, so every test reads the same
    // bytes. It is keyed by source format, which lets the second test fall back to its own bytes
    // for formats not listed here.
    static const std::map<PF, Bytes> pixels = {
        {PF::I8, {200, 7}},
        {PF::AI88, {200, 100, 7, 255}},
        {PF::RGB888, {200, 100, 50, 7, 8, 9}},
        {PF::RGBA8888, {200, 100, 50, 128, 7, 8, 9, 255}},
    };
    return pixels;
}

// One pair to convert. The expected bytes cover the whole two-pixel output, so comparing them also
// checks the output length.
struct Conversion {
    PF source;
    PF target;
    Bytes expected;  // 16-bit pixels little-endian
};

TEST(Texture2DConversion, ConvertsEverySupportedPairPixelByPixel) {
    const Conversion conversions[] = {
        {PF::I8, PF::RGBA8888, {0xc8, 0xc8, 0xc8, 0xff, 7, 7, 7, 0xff}},
        {PF::I8, PF::RGB888, {0xc8, 0xc8, 0xc8, 7, 7, 7}},
        {PF::I8, PF::RGB565, {0x59, 0xce, 0x20, 0}},
        {PF::I8, PF::AI88, {0xc8, 0xff, 7, 0xff}},
        {PF::I8, PF::RGBA4444, {0xcf, 0xcc, 0xf, 0}},
        {PF::I8, PF::RGB5A1, {0x73, 0xce, 1, 0}},
        {PF::AI88, PF::RGBA8888, {0xc8, 0xc8, 0xc8, 0x64, 7, 7, 7, 0xff}},
        {PF::AI88, PF::RGB888, {0xc8, 0xc8, 0xc8, 7, 7, 7}},
        {PF::AI88, PF::RGB565, {0x59, 0xce, 0x20, 0}},
        {PF::AI88, PF::A8, {0x64, 0xff}},
        {PF::AI88, PF::I8, {0xc8, 7}},
        {PF::AI88, PF::RGBA4444, {0xc6, 0xcc, 0xf, 0}},
        {PF::AI88, PF::RGB5A1, {0x72, 0xce, 1, 0}},
        {PF::RGB888, PF::RGBA8888, {0xc8, 0x64, 0x32, 0xff, 7, 8, 9, 0xff}},
        {PF::RGB888, PF::RGB565, {0x26, 0xcb, 0x41, 0}},
        {PF::RGB888, PF::I8, {0x7c, 8}},
        {PF::RGB888, PF::AI88, {0x7c, 0xff, 8, 0xff}},
        {PF::RGB888, PF::RGBA4444, {0x3f, 0xc6, 0xf, 0}},
        {PF::RGB888, PF::RGB5A1, {0xd, 0xcb, 0x43, 0}},
        {PF::RGBA8888, PF::RGB888, {0xc8, 0x64, 0x32, 7, 8, 9}},
        {PF::RGBA8888, PF::RGB565, {0x26, 0xcb, 0x41, 0}},
        {PF::RGBA8888, PF::A8, {0x80, 0xff}},
        {PF::RGBA8888, PF::I8, {0x7c, 8}},
        {PF::RGBA8888, PF::AI88, {0x7c, 0x80, 8, 0xff}},
        {PF::RGBA8888, PF::RGBA4444, {0x38, 0xc6, 0xf, 0}},
        {PF::RGBA8888, PF::RGB5A1, {0xd, 0xcb, 0x43, 0}},
    };
    for (const Conversion& c : conversions) {
        // The formats print as their enum integers, so a failing pair can be found in the table
        // above.
        SCOPED_TRACE(testing::Message() << int(c.source) << " -> " << int(c.target));
        const Bytes& in = sources().at(c.source);
        unsigned char* out = nullptr;
        ssize_t outLength = 0;
        // A real conversion reports the target format and writes a newly allocated buffer, which
        // the caller frees with free().
        EXPECT_EQ(Texture2D::convertDataToFormat(in.data(), ssize_t(in.size()), c.source, c.target,
                                                 &out, &outLength),
                  c.target);
        // This is an assertion rather than an expectation, so the free() below never runs on the
        // input vector's own storage.
        ASSERT_NE(out, in.data());
        EXPECT_EQ(Bytes(out, out + outLength), c.expected);
        free(out);
    }
}

TEST(Texture2DConversion, HandsBackTheDataWhenThereIsNothingToConvert) {
    const Bytes rgb565 = {1, 2, 3, 4};
    struct Case {
        PF source;
        PF target;
    };
    // Each case must count as nothing to convert: the same format, AUTO, pairs outside the
    // converted set, BGRA, compressed and NONE targets, and sources that sources() lacks.
    const Case cases[] = {
        {PF::RGBA8888, PF::RGBA8888}, {PF::RGBA8888, PF::AUTO},
        {PF::RGB888, PF::A8},         {PF::I8, PF::A8},
        {PF::RGBA8888, PF::BGRA8888}, {PF::RGBA8888, PF::PVRTC4},
        {PF::RGBA8888, PF::NONE},     {PF::RGB565, PF::RGBA8888},
        {PF::BGRA8888, PF::RGB888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.source) << " -> " << int(c.target));
        // RGB565 and BGRA8888 have no entry in sources(), so they read the four bytes above
        // instead.
        const Bytes& in = sources().count(c.source) ? sources().at(c.source) : rgb565;
        unsigned char* out = nullptr;
        ssize_t outLength = 0;
        EXPECT_EQ(Texture2D::convertDataToFormat(in.data(), ssize_t(in.size()), c.source, c.target,
                                                 &out, &outLength),
                  c.source);
        // Nothing is allocated here: out aliases the input, so the loop frees nothing.
        EXPECT_EQ(out, in.data());
        EXPECT_EQ(outLength, ssize_t(in.size()));
    }
}

TEST(Texture2DPixelFormats, TableHoldsTheUploadableFormatsOnly) {
    const auto& table = Texture2D::getPixelFormatInfoMap();
    EXPECT_EQ(table.at(PF::RGBA4444).type, GLenum(GL_UNSIGNED_SHORT_4_4_4_4));
    EXPECT_EQ(table.at(PF::AI88).internalFormat, GLenum(GL_LUMINANCE_ALPHA));
    EXPECT_EQ(table.at(PF::AI88).bpp, 16);
    EXPECT_TRUE(table.at(PF::PVRTC2A).compressed);
    EXPECT_FALSE(table.at(PF::RGB888).alpha);
    // Each of these formats must be missing from the table. count() checks for presence without
    // looking up a key that is not there.
    for (PF absent : {PF::NONE, PF::AUTO, PF::ETC, PF::S3TC_DXT1, PF::ATC_RGB}) {
        EXPECT_EQ(table.count(absent), 0u) << int(absent);
    }
}

}  // namespace
