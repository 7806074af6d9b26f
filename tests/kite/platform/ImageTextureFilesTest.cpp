// The texture file readers behind Image: PVR 2 and 3, PKM, DDS and KTX. Without a gathered
// configuration the GPU supports nothing (not even sides other than powers of two), so the
// software decoders run; the fixture on the GPU covers what Mesa reports.

#include <gtest/gtest.h>

#include <vector>

#include "kite/base/Configuration.h"
#include "kite/platform/ETC1Decoder.h"
#include "kite/platform/Image.h"
#include "kite/renderer/Texture2D.h"
#include "tests/kite/platform/ImageTestSupport.h"
#include "tests/kite/platform/TextureFileSupport.h"
#include "tests/support/RenderTestSurface.h"

using kite::Image;
using PF = kite::Texture2D::PixelFormat;
using namespace kite_test;

namespace {

// Reads file into a fresh Image and fails the test unless initWithImageData returns expected; the
// Image is returned either way, so refusals can be inspected too.
ImagePtr read(const Bytes& file, bool expected) {
    ImagePtr image(new Image());
    EXPECT_EQ(image->initWithImageData(file.data(), ssize_t(file.size())), expected);
    return image;
}

// Copies mipmap level i by its address and length; callers check the level count before asking.
Bytes level(const Image& image, int i) {
    const kite::MipmapInfo& m = image.getMipmaps()[i];
    return Bytes(m.address, m.address + m.len);
}

// Repeats one pixel's bytes pixels times: solid(2, {1, 2}) gives {1, 2, 1, 2}.
Bytes solid(size_t pixels, std::initializer_list<unsigned char> pixel) {
    Bytes out;
    for (size_t i = 0; i < pixels; ++i) {
        out.insert(out.end(), pixel);
    }
    return out;
}

const Bytes kRedRGBA = {255, 0, 0, 255};
// Full channels of an RGB565 word: red in the top five bits, green in the middle six, blue in the
// low five.
const uint16_t kRed565 = 31 << 11;
const uint16_t kGreen565 = 63 << 5;
const uint16_t kBlue565 = 31;

// Identical PVRTC blocks whose two opaque colours are both red 31; the tests expect them to decode
// to 255, 0, 0, 255 everywhere.
Bytes pvrtcRed(size_t blocks) {
    return repeated(pvrtcBlock(0, pvrtcOpaqueA(31, 0, 0), pvrtcOpaqueB(31, 0, 0), false), blocks);
}

// Identical individual-mode ETC1 blocks with one colour in both halves; the tests expect a 4-bit
// 15 to come out as 255 and 0 as 2.
Bytes etc1Solid(const std::array<int, 3>& colour, size_t blocks) {
    return repeated(etc1Individual(colour, colour, 0, 0, false, BlockValues{}), blocks);
}

struct Refusal {
    const char* name;
    Bytes file;
    const char* logged;
};

// Each case must fail to read, log its phrase (the whole log is printed otherwise) and leave the
// Image with neither data nor mipmaps; the capture is made per case.
void expectRefused(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const ImagePtr image = read(c.file, false);
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
        EXPECT_EQ(image->getData(), nullptr);
        EXPECT_EQ(image->getNumberOfMipmaps(), 0);
    }
}

class ImageTextureFiles : public ::testing::Test {
protected:
    // The PVR premultiplied setting and the Configuration instance outlive a test; resetting both
    // here keeps one test's setting or gathered configuration from reaching the next.
    void TearDown() override {
        Image::setPVRImagesHavePremultipliedAlpha(false);
        kite::Configuration::destroyInstance();
    }
};

// PVR version 2 ------------------------------------------------------------------------------

TEST_F(ImageTextureFiles, PVRv2UncompressedLevelsPointIntoTheCopiedData) {
    // A 1 x 1 level counts 2 x 2 pixels, like every level.
    const Bytes payload = makePattern(8, 1, 4);
    // 8 pixels of 4 bytes make 32 bytes: 16 for the 2 x 2 level and 16 for the 1 x 1 level held at
    // 2 x 2, hence the second address at data + 16.
    const Bytes file = pvr2File(2, 2, kPvr2RGBA8888, payload);
    // Set before reading. The second read, made with the setting cleared, reports no
    // premultiplication for the same bytes, so the value follows the setting at read time.
    Image::setPVRImagesHavePremultipliedAlpha(true);
    const ImagePtr image = read(file, true);
    EXPECT_EQ(image->getFileType(), Image::Format::PVR);
    EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
    EXPECT_EQ(pixelsOf(*image), payload);
    ASSERT_EQ(image->getNumberOfMipmaps(), 2);
    EXPECT_EQ(image->getMipmaps()[0].address, image->getData());
    EXPECT_EQ(image->getMipmaps()[1].address, image->getData() + 16);
    EXPECT_EQ(image->getMipmaps()[1].len, 16);
    EXPECT_TRUE(image->hasPremultipliedAlpha());

    Image::setPVRImagesHavePremultipliedAlpha(false);
    EXPECT_FALSE(read(file, true)->hasPremultipliedAlpha());
}

TEST_F(ImageTextureFiles, PVRv2PVRTCBecomesRGBA8888LevelsWithoutGPUSupport) {
    // 8 x 8 down to 1 x 1: every level takes the 2 x 2 block minimum of 32 bytes.
    const ImagePtr image = read(pvr2File(8, 8, kPvr2PVRTC4, pvrtcRed(16)), true);
    EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
    // Levels 8, 4, 2 and 1: 8 x 8 at 4 bits per pixel is 32 bytes and each smaller level is held
    // at 32, so 16 blocks of 8 bytes fill all four.
    ASSERT_EQ(image->getNumberOfMipmaps(), 4);
    EXPECT_EQ(image->getData(), image->getMipmaps()[0].address);
    EXPECT_EQ(image->getDataLen(), 8 * 8 * 4);
    for (int i = 0, side = 8; i < 4; ++i, side /= 2) {
        EXPECT_EQ(level(*image, i), solid(size_t(side * side), {255, 0, 0, 255})) << i;
    }
}

TEST_F(ImageTextureFiles, PVRv2Refusals) {
    // Sizes use the 2 x 2 minimum here too: 70 bytes of 4 x 4 RGBA8888 leave 6 after level 0's 64,
    // short of the 16 that level 1 needs, and 17 * 16 bytes at 1 x 1 make 17 levels.
    expectRefused({
        {"BGRA8888 on a GPU without it", pvr2File(2, 2, kPvr2BGRA8888, Bytes(16, 0)),
         "no BGRA8888"},
        {"sides other than powers of two", pvr2File(6, 4, kPvr2RGBA8888, Bytes(96, 0)),
         "power-of-two"},
        {"unknown pixel type", pvr2File(2, 2, 0x14, Bytes(16, 0)), "pixel type 0x14"},
        {"data length beyond the file", pvr2File(4, 4, kPvr2RGBA8888, Bytes(32, 0), 64),
         "PVR level 0 needs 64 bytes, the file holds 32"},
        {"a level cut short", pvr2File(4, 4, kPvr2RGBA8888, Bytes(70, 0)),
         "PVR level 1 needs 16 bytes, the file holds 6"},
        {"more than 16 levels", pvr2File(1, 1, kPvr2RGBA8888, Bytes(17 * 16, 0)),
         "more than 16 mipmap levels"},
        {"no pixel data", pvr2File(2, 2, kPvr2RGBA8888, {}), "holds no pixel data"},
        {"huge sides", pvr2File(65536, 65536, kPvr2RGBA8888, Bytes(16, 0)), "too large"},
    });
    // Sixteen levels of 16 bytes each are accepted, one below the refused count.
    EXPECT_EQ(read(pvr2File(1, 1, kPvr2RGBA8888, Bytes(16 * 16, 0)), true)->getNumberOfMipmaps(),
              16);
}

// PVR version 3 ------------------------------------------------------------------------------

TEST_F(ImageTextureFiles, PVRv3PVRTCBecomesRGBA8888AndTakesThePremultipliedFlag) {
    // The flags value 2 is the premultiplied bit of PVR 3, so the image reports premultiplied
    // alpha even though the global setting is off. 8 x 8 PVRTC at 4 bits per pixel is 32 bytes,
    // which is four blocks.
    const ImagePtr image = read(pvr3File(kPvr3PVRTC4RGBA, 8, 8, 1, pvrtcRed(4), 2), true);
    EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
    ASSERT_EQ(image->getNumberOfMipmaps(), 1);
    EXPECT_EQ(image->getData(), image->getMipmaps()[0].address);
    EXPECT_EQ(pixelsOf(*image), solid(64, {255, 0, 0, 255}));
    EXPECT_TRUE(image->hasPremultipliedAlpha());
}

TEST_F(ImageTextureFiles, PVRv3ETC1LevelsAreDecodedFromTheirOwnOffsets) {
    // 16 x 16, 8 x 8 and 4 x 4: 16, 4 and 1 blocks of 8 bytes, after 5 bytes of metadata.
    const Bytes payload =
        concat({etc1Solid({15, 0, 0}, 16), etc1Solid({0, 15, 0}, 4), etc1Solid({0, 0, 15}, 1)});
    // Bytes(5, 9) is metadata between the header and level 0; decoding levels from the end of the
    // header would read those bytes as ETC1. ETC1 has no alpha, so the levels are RGB888.
    const ImagePtr image = read(pvr3File(kPvr3ETC1, 16, 16, 3, payload, 0, Bytes(5, 9)), true);
    EXPECT_EQ(image->getRenderFormat(), PF::RGB888);
    ASSERT_EQ(image->getNumberOfMipmaps(), 3);
    EXPECT_EQ(level(*image, 0), solid(256, {255, 2, 2}));
    EXPECT_EQ(level(*image, 1), solid(64, {2, 255, 2}));
    EXPECT_EQ(level(*image, 2), solid(16, {2, 2, 255}));
    EXPECT_EQ(pixelsOf(*image), level(*image, 0));
}

TEST_F(ImageTextureFiles, PVRv3UncompressedLevelsHoldTheirExactSize) {
    // 2 x 1 then 1 x 1: 8 and 4 bytes.
    const Bytes payload = makePattern(3, 1, 4);
    const ImagePtr image = read(pvr3File(kPvr3RGBA8888, 2, 1, 2, payload), true);
    EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
    EXPECT_EQ(pixelsOf(*image), payload);
    ASSERT_EQ(image->getNumberOfMipmaps(), 2);
    EXPECT_EQ(level(*image, 1), Bytes(payload.begin() + 8, payload.end()));
}

TEST_F(ImageTextureFiles, PVRv3Refusals) {
    Bytes lyingMetadata = pvr3File(kPvr3RGBA8888, 1, 1, 1, kRedRGBA);
    // Offset 48 is the metadata size in the PVR 3 header; all ones claims far more than the file
    // holds.
    putLE32(lyingMetadata, 48, 0xFFFFFFFF);
    // 2 x 2 RGBA8888 uses 16 of the 19 bytes, leaving 3 of the 4 that the 1 x 1 level needs. The
    // format field is 64 bits wide, so it is logged with 16 hex digits.
    expectRefused({
        {"metadata past the end", lyingMetadata, "metadata of 4294967295 bytes"},
        {"17 levels", pvr3File(kPvr3RGBA8888, 1, 1, 17, Bytes(17 * 4, 0)),
         "declares 17 mipmap levels"},
        {"no levels", pvr3File(kPvr3RGBA8888, 1, 1, 0, kRedRGBA), "no mipmap levels"},
        {"a level cut short", pvr3File(kPvr3RGBA8888, 2, 2, 2, Bytes(19, 0)),
         "PVR level 1 needs 4 bytes, the file holds 3"},
        {"ETC1 data cut short", pvr3File(kPvr3ETC1, 8, 8, 1, Bytes(31, 0)),
         "PVR level 0 needs 32 bytes"},
        {"S3TC on a GPU without it", pvr3File(kPvr3DXT1, 4, 4, 1, Bytes(8, 0)), "no S3TC"},
        {"unknown format", pvr3File(0x42, 4, 4, 1, Bytes(8, 0)), "0x0000000000000042"},
        {"huge sides", pvr3File(kPvr3RGBA8888, 40000, 1, 1, Bytes(16, 0)), "too large"},
    });
}

// PKM ------------------------------------------------------------------------------------------

TEST_F(ImageTextureFiles, PKMDecodesETC1IntoRGB888) {
    // 6 x 5 pixels round up to 2 x 2 ETC1 blocks, so there are four blocks. The expected pixels
    // come from the engine's own etc1_decode, and the first pixel is also checked by hand against
    // the solid red block.
    const Bytes blocks =
        concat({etc1Solid({15, 0, 0}, 1), etc1Solid({0, 15, 0}, 1),
                etc1Differential({20, 10, 31}, {-3, 3, 0}, 1, 2, true, sequence(4)),
                etc1Solid({0, 0, 15}, 1)});
    const ImagePtr image = read(pkmFile(6, 5, blocks), true);
    Bytes expected(6 * 5 * 3);
    ASSERT_TRUE(kite::etc1_decode(blocks.data(), blocks.size(), expected.data(), 6, 5));
    EXPECT_EQ(image->getFileType(), Image::Format::ETC);
    EXPECT_EQ(image->getRenderFormat(), PF::RGB888);
    EXPECT_EQ(image->getWidth(), 6);
    EXPECT_EQ(image->getHeight(), 5);
    EXPECT_EQ(pixelsOf(*image), expected);
    EXPECT_EQ((Bytes{expected.begin(), expected.begin() + 3}), (Bytes{255, 2, 2}));
    // PKM files carry no premultiplication flag: a fresh image's stays.
    EXPECT_TRUE(image->hasPremultipliedAlpha());

    // Four blocks need 32 bytes; a zero side fails the size check.
    expectRefused({
        {"data cut short", pkmFile(6, 5, Bytes(31, 0)), "PKM level 0 needs 32 bytes"},
        {"empty side", pkmFile(0, 5, Bytes(16, 0)), "too large or empty"},
    });
}

// DDS ------------------------------------------------------------------------------------------

TEST_F(ImageTextureFiles, DDSLevelsAreDecodedIntoOneRGBA8888Buffer) {
    // 8 x 8, 4 x 4, 2 x 2 and 1 x 1; the last two hold no whole block and stay zero.
    const Bytes payload =
        concat({repeated(colourBlock(kRed565, 0, 0), 4), colourBlock(kGreen565, 0, 0),
                colourBlock(kBlue565, 0, 0), colourBlock(kBlue565, 0, 0)});
    // Four red blocks cover 8 x 8 and one green block covers 4 x 4; the 5-bit red 31 shows as 248.
    const ImagePtr image = read(ddsFile(8, 8, 4, "DXT1", payload), true);
    EXPECT_EQ(image->getFileType(), Image::Format::S3TC);
    EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
    // All levels share one RGBA8888 buffer, so the length sums the pixels of all four levels and
    // level 3 starts 336 bytes in.
    EXPECT_EQ(image->getDataLen(), (64 + 16 + 4 + 1) * 4);
    ASSERT_EQ(image->getNumberOfMipmaps(), 4);
    EXPECT_EQ(level(*image, 0), solid(64, {248, 0, 0, 255}));
    EXPECT_EQ(level(*image, 1), solid(16, {0, 255, 0, 255}));
    EXPECT_EQ(level(*image, 2), Bytes(16, 0));
    EXPECT_EQ(level(*image, 3), Bytes(4, 0));
    EXPECT_EQ(image->getMipmaps()[3].address, image->getData() + (64 + 16 + 4) * 4);
}

TEST_F(ImageTextureFiles, DDSLevelCountsAndSidesNotMultipleOfFour) {
    // Levels stop after 1 x 1 whatever the count says; a count of 0 means one level.
    EXPECT_EQ(read(ddsFile(4, 4, 10, "DXT1", Bytes(24, 0)), true)->getNumberOfMipmaps(), 3);
    EXPECT_EQ(read(ddsFile(4, 4, 0, "DXT1", Bytes(8, 0)), true)->getNumberOfMipmaps(), 1);

    // 10 x 8 holds 3 x 2 blocks, of which the partial right column is skipped; the 5 x 4
    // level starts after all six.
    const Bytes alpha = interpolatedAlphaBlock(255, 0, BlockValues{});
    const Bytes payload = concat({repeated(concat({alpha, colourBlock(kRed565, 0, 0)}), 6), alpha,
                                  colourBlock(kGreen565, 0, 0), Bytes(16, 0)});
    const ImagePtr image = read(ddsFile(10, 8, 2, "DXT5", payload), true);
    ASSERT_EQ(image->getNumberOfMipmaps(), 2);
    const Bytes top = level(*image, 0);
    EXPECT_EQ(Bytes(top.begin(), top.begin() + 4), (Bytes{248, 0, 0, 255}));
    // Pixel 8 of row 0 lies in the partial third block column, which stays zero; pixel 4 of the
    // next level lies in its own partial column.
    EXPECT_EQ(Bytes(top.begin() + 8 * 4, top.begin() + 9 * 4), Bytes(4, 0));
    const Bytes second = level(*image, 1);
    EXPECT_EQ(Bytes(second.begin(), second.begin() + 4), (Bytes{0, 255, 0, 255}));
    EXPECT_EQ(Bytes(second.begin() + 4 * 4, second.begin() + 5 * 4), Bytes(4, 0));
}

TEST_F(ImageTextureFiles, DDSWithAnUnknownCodeIsReadAsZeroPixels) {
    LogCapture log;
    // An unknown code still reads as 4 x 4 zero pixels, and the log shows the code as its
    // little-endian 32-bit word.
    const ImagePtr image = read(ddsFile(4, 4, 1, "ABCD", {}), true);
    EXPECT_EQ(pixelsOf(*image), Bytes(64, 0));
    EXPECT_TRUE(log.contains("0x44434241")) << log.text();
}

TEST_F(ImageTextureFiles, DDSRefusals) {
    Bytes shortHeader = ddsFile(4, 4, 1, "DXT1", {});
    shortHeader.resize(127);
    // Level sizes are checked cumulatively: 8 x 8 DXT1 takes 32 bytes and 4 x 4 takes another 8,
    // so level 1 ends at 40. A 16384 x 16384 level alone equals the logged pixel figure, so the
    // smaller levels below it pass that figure.
    expectRefused({
        {"header cut short", shortHeader, "shorter than its 128-byte header"},
        {"a level cut short", ddsFile(8, 8, 2, "DXT1", Bytes(39, 0)),
         "DDS level 1 needs 40 bytes, the file holds 39"},
        {"huge side", ddsFile(65536, 1, 1, "DXT1", {}), "too large"},
        {"unknown code, levels past the pixel cap", ddsFile(16384, 16384, 15, "ABCD", {}),
         "more than 268435456"},
        {"17 levels", ddsFile(4, 4, 17, "DXT1", {}), "declares 17 mipmap levels"},
    });
}

// KTX ------------------------------------------------------------------------------------------

constexpr uint32_t kAtcRGB = 0x8C92;
// Like kAtcRGB, this is an OpenGL internal-format value carried in KTX files; the reader takes
// both as ATC.
constexpr uint32_t kAtcInterpolatedAlpha = 0x87EE;

TEST_F(ImageTextureFiles, KTXLevelsFollowTheKeyValueDataAndTheirSizeFields) {
    // The first ATC colour is 5:5:5, so 31 << 10 is full red and 0x3E0 is full green; Bytes(8, 7)
    // is key-value data the reader must step over before level 0.
    const Bytes file =
        ktxFile(kAtcRGB, 8, 8, {repeated(colourBlock(31 << 10, 0, 0), 4), colourBlock(0x3E0, 0, 0)},
                Bytes(8, 7));
    const ImagePtr image = read(file, true);
    EXPECT_EQ(image->getFileType(), Image::Format::ATITC);
    EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
    ASSERT_EQ(image->getNumberOfMipmaps(), 2);
    EXPECT_EQ(level(*image, 0), solid(64, {248, 0, 0, 255}));
    EXPECT_EQ(level(*image, 1), solid(16, {0, 255, 0, 255}));

    const Bytes alpha =
        ktxFile(kAtcInterpolatedAlpha, 4, 4,
                {concat({interpolatedAlphaBlock(0, 255, BlockValues{}), colourBlock(31, 0, 0)})});
    // Zero indices pick the first alpha endpoint, 0, and the first colour, blue 31 shown as 248;
    // that alpha does not scale the colour bytes.
    EXPECT_EQ(pixelsOf(*read(alpha, true)), solid(16, {0, 0, 248, 0}));
}

TEST_F(ImageTextureFiles, KTXWithAnUnknownFormatIsReadAsZeroPixels) {
    LogCapture log;
    // An unknown internal format reads as 4 x 4 zero pixels whatever the level bytes hold, and the
    // format appears in the log.
    const ImagePtr image = read(ktxFile(0x1234, 4, 4, {Bytes(8, 0xFF)}), true);
    EXPECT_EQ(pixelsOf(*image), Bytes(64, 0));
    EXPECT_TRUE(log.contains("0x1234")) << log.text();
}

TEST_F(ImageTextureFiles, KTXRefusals) {
    Bytes hugeKeyValues = ktxFile(kAtcRGB, 4, 4, {Bytes(8, 0)});
    // Offsets 60 and 56 of the KTX header hold the key-value byte count and the level count; 16384
    // x 16384 with 15 levels passes the pixel cap, as in the DDS case.
    putLE32(hugeKeyValues, 60, 0xFFFFFFF0);
    Bytes seventeen = ktxFile(kAtcRGB, 4, 4, {Bytes(8, 0)});
    putLE32(seventeen, 56, 17);
    Bytes hugeUnknown = ktxFile(0x1234, 16384, 16384, {Bytes(4, 0)});
    putLE32(hugeUnknown, 56, 15);
    // 8 x 8 ATC RGB needs four 8-byte blocks, which is 32 bytes.
    expectRefused({
        {"key-value data past the end", hugeKeyValues, "shorter than its header"},
        {"a level cut short", ktxFile(kAtcRGB, 8, 8, {Bytes(31, 0)}),
         "KTX level 0 needs 32 bytes, the file holds 31"},
        {"17 levels", seventeen, "declares 17 mipmap levels"},
        {"unknown format, levels past the pixel cap", hugeUnknown, "more than 268435456"},
    });
}

// On Mesa ----------------------------------------------------------------------------------

class ImageTextureFilesOnTheGPU : public RenderTestSurface {};

using TexturePtr = std::unique_ptr<kite::Texture2D, ReleaseRef>;

std::vector<Pixel> solidPixels(size_t count, Pixel p) {
    return std::vector<Pixel>(count, p);
}

// Mesa reports S3TC, which the texture table has no row for: DDS levels are decoded in
// software all the same, and the texture shows them.
TEST_F(ImageTextureFilesOnTheGPU, DecodedLevelsBecomeTexturesThatShowThem) {
    // Here the configuration reports S3TC, unlike in the tests above, yet the DDS levels are still
    // decoded to RGBA8888.
    ASSERT_TRUE(kite::Configuration::getInstance()->supportsS3TC());
    struct Case {
        const char* name;
        Bytes file;
        PF format;
        Pixel shown;
    };
    const Case cases[] = {
        {"DDS",
         ddsFile(8, 8, 2, "DXT1",
                 concat({repeated(colourBlock(kRed565, 0, 0), 4), colourBlock(kGreen565, 0, 0)})),
         PF::RGBA8888,
         {248, 0, 0, 255}},
        {"PVR", pvr3File(kPvr3PVRTC4RGBA, 8, 8, 4, pvrtcRed(16)), PF::RGBA8888, {255, 0, 0, 255}},
        {"PKM", pkmFile(8, 8, etc1Solid({0, 15, 0}, 4)), PF::RGB888, {2, 255, 2, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImagePtr image = read(c.file, true);
        EXPECT_EQ(image->getRenderFormat(), c.format);
        TexturePtr texture(new kite::Texture2D());
        ASSERT_TRUE(texture->initWithImage(image.get()));
        // A texture has mipmaps exactly when the image held more than one level: two for DDS, four
        // for PVR and one for PKM.
        EXPECT_EQ(texture->hasMipmaps(), image->getNumberOfMipmaps() > 1);
        // Every read-back pixel of the 8 x 8 draw must equal the colour of level 0; the RGB888 PKM
        // reads back with alpha 255.
        EXPECT_EQ(drawTexture(texture->getName(), 8, 8), solidPixels(64, c.shown));
    }
}

TEST_F(ImageTextureFilesOnTheGPU, PVRWithS3TCIsRefusedForWantOfATableRow) {
    LogCapture log;
    // Even with S3TC reported, a PVR 3 file in DXT1 format is refused, and its format is logged in
    // 16 hex digits.
    read(pvr3File(kPvr3DXT1, 4, 4, 1, Bytes(8, 0)), false);
    EXPECT_TRUE(log.contains("PVR pixel format 0x0000000000000007 is not supported"));
}

}  // namespace
