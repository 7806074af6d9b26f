/*
 * Tests Image's decoding of PNG, JPEG, TIFF and WebP from memory against the reference libraries'
 * own decoders. It also covers format detection by signature, failure on malformed or oversized
 * input, raw-pixel initialisation and loading from files. Each case builds an encoded file with
 * the helpers from ImageTestFiles, decodes it through Image, and compares format, size,
 * premultiplication and pixel bytes. Failure cases check that no pixel data is left and that a
 * given substring appears in the captured log. Every comparison is byte for byte, so a lossy
 * format is checked against the library decode of the same file rather than against the source
 * pixels.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>

#include "tests/kite/platform/FileUtilsFixture.h"
#include "tests/kite/platform/ImageTestSupport.h"
#include "tests/support/LaunchedApp.h"

using kite::Image;
using PF = kite::Texture2D::PixelFormat;
using namespace kite_test;

namespace {

// PNG ------------------------------------------------------------------------------------

struct PngCase {
    const char* name;
    PngShape shape;
    // The simplified-libpng output format asked for when decoding the reference pixels.
    uint32_t libraryFormat;
    // The pixel format Image must report for this file.
    PF renderFormat;
    // Whether Image must report premultiplied alpha; if so, the reference is premultiplied before
    // pixels are compared.
    bool premultiplied;
};

// Builds a 7 x 5 image by default, filled with pattern bytes. For example, 1-bit grey gives
// rowBytes (7 + 7) / 8 = 1, and 16-bit RGB gives 7 * 3 * 16 / 8 = 42.
PngShape pngSpec(int colorType, int bitDepth, int channels, int width = 7, int height = 5) {
    PngShape shape;
    shape.width = width;
    shape.height = height;
    shape.colorType = colorType;
    shape.bitDepth = bitDepth;
    // Packed samples round up to whole bytes per row, as PNG stores them.
    const int rowBytes = (width * channels * bitDepth + 7) / 8;
    // The seed colorType + bitDepth gives each shape different pixel bytes.
    shape.rows = makePattern(rowBytes, height, 1, static_cast<unsigned>(colorType + bitDepth));
    return shape;
}

// Each pixel byte is an arbitrary pattern value, so the palette has 2^bitDepth entries to cover
// every index a row can hold.
PngShape palettePng(int bitDepth, bool transparency) {
    PngShape shape = pngSpec(PNG_COLOR_TYPE_PALETTE, bitDepth, 1);
    const int entries = 1 << bitDepth;
    shape.palette = makePattern(entries, 1, 3, 9);
    if (transparency) {
        // Alpha for the first three palette entries only; the remaining entries stay opaque.
        shape.transparency = {0, 64, 255};
    }
    return shape;
}

std::vector<PngCase> pngCases() {
    // 13 x 11 is larger than one 8 x 8 Adam7 block in both directions, so the interlaced passes
    // are not all trivial.
    PngShape interlaced = pngSpec(PNG_COLOR_TYPE_RGB_ALPHA, 8, 4, 13, 11);
    interlaced.interlaced = true;
    PngShape greyKey = pngSpec(PNG_COLOR_TYPE_GRAY, 8, 1);
    // Keys the grey value of the fourth pixel byte as transparent, so at least one pixel decodes
    // with zero alpha.
    greyKey.transparency = {greyKey.rows[3]};
    return {
        {"rgb", pngSpec(PNG_COLOR_TYPE_RGB, 8, 3), PNG_FORMAT_RGB, PF::RGB888, false},
        {"rgba", pngSpec(PNG_COLOR_TYPE_RGB_ALPHA, 8, 4), PNG_FORMAT_RGBA, PF::RGBA8888, true},
        {"grey", pngSpec(PNG_COLOR_TYPE_GRAY, 8, 1), PNG_FORMAT_GRAY, PF::I8, false},
        {"grey 1-bit", pngSpec(PNG_COLOR_TYPE_GRAY, 1, 1), PNG_FORMAT_GRAY, PF::I8, false},
        {"grey 4-bit", pngSpec(PNG_COLOR_TYPE_GRAY, 4, 1), PNG_FORMAT_GRAY, PF::I8, false},
        {"grey alpha", pngSpec(PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2), PNG_FORMAT_GA, PF::AI88, false},
        {"grey colour key", greyKey, PNG_FORMAT_GA, PF::AI88, false},
        {"palette", palettePng(8, false), PNG_FORMAT_RGB, PF::RGB888, false},
        {"palette 2-bit", palettePng(2, false), PNG_FORMAT_RGB, PF::RGB888, false},
        {"palette with transparency", palettePng(4, true), PNG_FORMAT_RGBA, PF::RGBA8888, true},
        {"interlaced rgba", interlaced, PNG_FORMAT_RGBA, PF::RGBA8888, true},
    };
}

TEST(ImagePng, DecodesEveryColourTypeLikeLibpng) {
    for (const PngCase& c : pngCases()) {
        SCOPED_TRACE(c.name);
        const Bytes file = writePng(c.shape);
        const ImagePtr image = decode(file);
        const Pixels reference = decodePngWithLibrary(file, c.libraryFormat);

        // ASSERT leaves the whole test, not just this case, so later cases are skipped once one
        // yields no data.
        ASSERT_NE(image->getData(), nullptr);
        EXPECT_EQ(image->getFileType(), Image::Format::PNG);
        EXPECT_EQ(image->getRenderFormat(), c.renderFormat);
        EXPECT_EQ(image->getWidth(), c.shape.width);
        EXPECT_EQ(image->getHeight(), c.shape.height);
        EXPECT_EQ(image->hasPremultipliedAlpha(), c.premultiplied);
        // Only formats Image premultiplies are compared with a premultiplied reference; grey with
        // alpha is compared as the library gives it.
        EXPECT_EQ(pixelsOf(*image),
                  c.premultiplied ? premultiplied(reference.data) : reference.data);
    }
}

// 16-bit samples must be cut to 8 bits by keeping the high byte.
TEST(ImagePng, SixteenBitSamplesKeepTheirHighByte) {
    PngShape shape = pngSpec(PNG_COLOR_TYPE_RGB, 16, 3);
    const ImagePtr image = decode(writePng(shape));
    ASSERT_EQ(image->getRenderFormat(), PF::RGB888);
    Bytes expected;
    for (size_t i = 0; i + 1 < shape.rows.size(); i += 2) {
        // With little-endian rows, the high byte of each sample is the odd one: the pair {0x12,
        // 0x34} holds 0x3412, so 0x34 is expected.
        expected.push_back(shape.rows[i + 1]);  // rows hold host-order (little-endian) samples
    }
    EXPECT_EQ(pixelsOf(*image), expected);
}

TEST(ImagePng, PremultipliesRgbaAndLeavesRgbAlone) {
    PngShape rgba = pngSpec(PNG_COLOR_TYPE_RGB_ALPHA, 8, 4, 1, 1);
    rgba.rows = {200, 100, 50, 128};
    const ImagePtr withAlpha = decode(writePng(rgba));
    // Each colour is scaled by alpha / 255: 200 * 128 / 255 is about 100.4, then 50.2 and 25.1,
    // giving 100, 50 and 25.
    EXPECT_EQ(pixelsOf(*withAlpha), (Bytes{100, 50, 25, 128}));
    EXPECT_TRUE(withAlpha->hasPremultipliedAlpha());

    PngShape rgb = pngSpec(PNG_COLOR_TYPE_RGB, 8, 3, 1, 1);
    rgb.rows = {200, 100, 50};
    const ImagePtr opaque = decode(writePng(rgb));
    EXPECT_EQ(pixelsOf(*opaque), (Bytes{200, 100, 50}));
    EXPECT_FALSE(opaque->hasPremultipliedAlpha());
}

// A gzip stream and a KTZ wrapper around the same PNG must decode to exactly what the bare file
// gives.
TEST(ImagePng, WrappedInGzipOrKtzDecodesLikeTheBareFile) {
    const Bytes file = writePng(pngSpec(PNG_COLOR_TYPE_RGB_ALPHA, 8, 4));
    const ImagePtr bare = decode(file);
    for (const Bytes& wrapped : {gzipped(file), ktzWrapped(file)}) {
        const ImagePtr image = decode(wrapped);
        ASSERT_NE(image->getData(), nullptr);
        EXPECT_EQ(image->getFileType(), Image::Format::PNG);
        EXPECT_EQ(image->getRenderFormat(), bare->getRenderFormat());
        EXPECT_EQ(image->hasPremultipliedAlpha(), bare->hasPremultipliedAlpha());
        EXPECT_EQ(pixelsOf(*image), pixelsOf(*bare));
    }
}

TEST(ImagePng, ABrokenWrapperFailsBeforeAnyDecoderRuns) {
    const Bytes file = writePng(pngSpec(PNG_COLOR_TYPE_RGB, 8, 3));
    const Bytes gzip = gzipped(file);
    Bytes ktz = ktzWrapped(file);
    // Byte 15 is the low byte of the big-endian uncompressed length at offsets 12 to 15, so the
    // stored length is off by one.
    ktz[15] ^= 0x01;  // the uncompressed length no longer matches
    // The first input is the gzip stream cut to half its size.
    for (const Bytes& broken : {Bytes(gzip.begin(), gzip.begin() + long(gzip.size() / 2)), ktz}) {
        LogCapture log;
        const ImagePtr image = decode(broken);
        EXPECT_EQ(image->getData(), nullptr);
        // Both inputs fail while unwrapping, before the format is known, so the type stays
        // UNKNOWN.
        EXPECT_EQ(image->getFileType(), Image::Format::UNKNOWN);
        EXPECT_TRUE(log.contains("could not be inflated"));
    }
}

// JPEG, TIFF, WebP ------------------------------------------------------------------------

Pixels pattern(int width, int height, int channels, unsigned seed = 0) {
    // Pattern bytes wrapped with their dimensions, for the encoders that take Pixels.
    return Pixels{width, height, channels, makePattern(width, height, channels, seed)};
}

// Smooth enough that a lossy encoder keeps it recognisable.
Pixels gradient(int width, int height, int channels) {
    // Each byte is (x * 8 + y * 4 + c * 60) mod 256; for example x 1, y 2, c 1 gives 76.
    Pixels out{width, height, channels, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                out.data.push_back(static_cast<unsigned char>((x * 8 + y * 4 + c * 60) & 0xFF));
            }
        }
    }
    return out;
}

TEST(ImageJpeg, DecodesColourAndGreyLikeLibjpeg) {
    struct Case {
        int channels;
        PF format;
    };
    // One colour and one grey JPEG; grey must come back as I8, not expanded.
    for (const Case c : {Case{3, PF::RGB888}, Case{1, PF::I8}}) {
        SCOPED_TRACE(c.channels);
        const Bytes file = writeJpeg(gradient(19, 13, c.channels));
        const ImagePtr image = decode(file);
        const Pixels reference = decodeJpegWithLibrary(file);

        EXPECT_EQ(image->getFileType(), Image::Format::JPG);
        EXPECT_EQ(image->getRenderFormat(), c.format);
        EXPECT_EQ(image->getWidth(), 19);
        EXPECT_EQ(image->getHeight(), 13);
        EXPECT_FALSE(image->hasPremultipliedAlpha());
        // The reference is libjpeg's decode of the same file, so lossy error cancels and an exact
        // match is expected.
        EXPECT_EQ(pixelsOf(*image), reference.data);
    }
}

// Expands 1-channel source to grey RGB, or takes the first three bytes of each pixel, then appends
// alpha 255. This is what an opaque RGBA decode should match.
Bytes withOpaqueAlpha(const Pixels& source) {
    Bytes out;
    for (size_t i = 0; i < source.data.size(); i += source.channels) {
        const unsigned char* p = &source.data[i];
        if (source.channels == 1) {
            out.insert(out.end(), {p[0], p[0], p[0], 255});
        } else {
            out.insert(out.end(), {p[0], p[1], p[2], 255});
        }
    }
    return out;
}

// Every TIFF, grey, RGB or RGBA, must come out as premultiplied RGBA8888.
TEST(ImageTiff, DecodesToPremultipliedRgbaLikeLibtiff) {
    for (int channels : {1, 3, 4}) {
        SCOPED_TRACE(channels);
        const Pixels source = pattern(9, 7, channels);
        const Bytes file = writeTiff(source);
        const ImagePtr image = decode(file);
        const Pixels reference = decodeTiffWithLibrary(file);

        EXPECT_EQ(image->getFileType(), Image::Format::TIFF);
        EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
        EXPECT_EQ(image->getWidth(), 9);
        EXPECT_EQ(image->getHeight(), 7);
        EXPECT_TRUE(image->hasPremultipliedAlpha());
        EXPECT_EQ(pixelsOf(*image), reference.data);
        if (channels != 4) {
            // Without an alpha channel, premultiplying by 255 changes nothing, so the output must
            // also equal the source with opaque alpha.
            EXPECT_EQ(pixelsOf(*image), withOpaqueAlpha(source));
        }
    }
}

TEST(ImageWebp, DecodesLosslessAndLossyLikeLibwebp) {
    const Pixels source = pattern(11, 6, 4);
    const Bytes lossless = writeWebpLossless(source);
    const Bytes lossy = writeWebpLossy(gradient(11, 6, 4));
    // WebP output is RGBA8888 and not premultiplied, for both lossless and lossy files.
    for (const Bytes* file : {&lossless, &lossy}) {
        const ImagePtr image = decode(*file);
        EXPECT_EQ(image->getFileType(), Image::Format::WEBP);
        EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
        EXPECT_EQ(image->getWidth(), 11);
        EXPECT_EQ(image->getHeight(), 6);
        EXPECT_FALSE(image->hasPremultipliedAlpha());
        EXPECT_EQ(pixelsOf(*image), decodeWebpWithLibrary(*file).data);
    }
    // Lossless encoding must round-trip the source exactly, not only match libwebp.
    EXPECT_EQ(pixelsOf(*decode(lossless)), source.data);
}

// Detection --------------------------------------------------------------------------------

Bytes padded(Bytes head, size_t size) {
    // Zero-fills the head up to size; it never cuts it short when size is larger.
    head.resize(size, 0);
    return head;
}

// Each input is either recognised by its signature but has no decodable pixels, or is
// unrecognised. Unrecognised input falls through to a TGA attempt, whose log line is expected.
// Every case must fail, report the expected format and leave no data.
TEST(ImageDetection, RecognisesSignaturesAndRefusesWhatItCannotDecode) {
    const Bytes pngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes pvr2(52, 0);
    // The version-2 PVR tag sits at offset 44 of a 52-byte header.
    memcpy(&pvr2[44], "PVR!", 4);
    // A 16-byte header whose big-endian size fields hold 8 and 8, then 6 and 5, with no payload
    // after it.
    const Bytes pkm = {'P', 'K', 'M', ' ', '1', '0', 0, 0, 0, 8, 0, 8, 0, 6, 0, 5};
    struct Case {
        const char* name;
        Bytes bytes;
        Image::Format format;
        const char* logged;
    };
    const Case cases[] = {
        {"png signature and one byte", padded(pngSignature, 9), Image::Format::PNG, "PNG"},
        {"png signature alone", pngSignature, Image::Format::UNKNOWN, "TGA"},
        {"jpeg", padded({0xFF, 0xD8}, 5), Image::Format::JPG, "JPEG"},
        {"tiff little-endian", padded({'I', 'I', 42, 0}, 5), Image::Format::TIFF, "TIFF"},
        {"tiff big-endian", padded({'M', 'M', 0, 42}, 5), Image::Format::TIFF, "TIFF"},
        {"webp", padded({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, 13),
         Image::Format::WEBP, "WebP"},
        {"pvr version 2", pvr2, Image::Format::PVR, "PVR texture of 0 x 0"},
        {"pvr version 3", padded({'P', 'V', 'R', 3}, 52), Image::Format::PVR,
         "PVR texture of 0 x 0"},
        {"pkm", pkm, Image::Format::ETC, "PKM level 0 needs 32 bytes"},
        {"pkm with a bad size", padded({'P', 'K', 'M', ' ', '1', '0', 0, 0, 0, 8, 0, 8, 0, 9}, 16),
         Image::Format::UNKNOWN, "TGA"},
        {"dds", padded({'D', 'D', 'S', ' '}, 128), Image::Format::S3TC, "DDS texture of 0 x 0"},
        {"dds too short", {'D', 'D', 'S'}, Image::Format::UNKNOWN, "TGA"},
        {"ktx", padded({0xAB, 'K', 'T', 'X'}, 68), Image::Format::ATITC, "KTX texture of 0 x 0"},
        {"nothing known", padded({1, 2, 3, 4, 5, 6, 7}, 40), Image::Format::UNKNOWN, "TGA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ImagePtr image(new Image());
        // Every case must fail, because no input carries enough data to decode.
        EXPECT_FALSE(image->initWithImageData(c.bytes.data(), ssize_t(c.bytes.size())));
        EXPECT_EQ(image->getFileType(), c.format);
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_EQ(image->getData(), nullptr);
    }
}

TEST(ImageDetection, RefusesNullAndEmptyData) {
    const unsigned char byte = 0;
    ImagePtr image(new Image());
    // A null pointer is refused even with a non-zero length, and so is a zero length with a valid
    // pointer.
    EXPECT_FALSE(image->initWithImageData(nullptr, 10));
    EXPECT_FALSE(image->initWithImageData(&byte, 0));
    EXPECT_EQ(image->getFileType(), Image::Format::UNKNOWN);
    // Neither refusal sets a file type or render format.
    EXPECT_EQ(image->getRenderFormat(), PF::NONE);
}

// Malformed files --------------------------------------------------------------------------

Bytes truncated(Bytes file, size_t keep) {
    // Resizing only shrinks here; every caller keeps fewer bytes than the file has.
    file.resize(keep);
    return file;
}

Bytes patched(Bytes file, size_t offset, std::initializer_list<unsigned char> bytes) {
    // Overwrites bytes in place from offset; the file keeps its length.
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<long>(offset));
    return file;
}

size_t find(const Bytes& file, std::initializer_list<unsigned char> marker) {
    // Returns file.size() when the marker is absent, since std::search then yields end().
    return static_cast<size_t>(std::search(file.begin(), file.end(), marker.begin(), marker.end()) -
                               file.begin());
}

// The offset of the value of a tag in the first directory of a little-endian TIFF.
size_t tiffTagValue(const Bytes& file, uint16_t tag) {
    // Bytes 4 to 7 of a little-endian TIFF hold the offset of the first directory.
    const size_t ifd = file[4] | (file[5] << 8) | (file[6] << 16) | (size_t(file[7]) << 24);
    const size_t entries = file[ifd] | (file[ifd + 1] << 8);
    for (size_t i = 0; i < entries; ++i) {
        // Each directory entry is 12 bytes: tag, type, count, then the 4-byte value field at entry
        // + 8. The function returns 0 when the tag is missing.
        const size_t entry = ifd + 2 + i * 12;
        if ((file[entry] | (file[entry + 1] << 8)) == tag) {
            return entry + 8;
        }
    }
    return 0;
}

Bytes tiffWithWidth(const Bytes& file, uint32_t width) {
    // Tag 256 is the image width; this steps back from its value field to the start of the entry.
    const size_t entry = tiffTagValue(file, 256) - 8;
    // Rewrites type 4 with count 1 and the little-endian width. The value then fits the 4-byte
    // field whatever type the writer used.
    return patched(file, entry + 2,
                   {4, 0, 1, 0, 0, 0, static_cast<unsigned char>(width),
                    static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width >> 16),
                    static_cast<unsigned char>(width >> 24)});
}

uint32_t readLE32(const Bytes& file, size_t offset) {
    return file[offset] | (file[offset + 1] << 8) | (file[offset + 2] << 16) |
           (uint32_t(file[offset + 3]) << 24);
}

// Points the first strip (an array of 32-bit offsets) at the last 4 bytes of the file.
Bytes tiffWithStripPastTheEnd(const Bytes& file) {
    // A 30-row image with 2 rows per strip has 15 strips, and 15 * 4 bytes will not fit in the
    // 4-byte value field. So tag 273 holds the offset of the offset array, which is read here.
    const size_t offsets = readLE32(file, tiffTagValue(file, 273));
    const uint32_t last = static_cast<uint32_t>(file.size() - 4);
    return patched(
        file, offsets,
        {static_cast<unsigned char>(last), static_cast<unsigned char>(last >> 8),
         static_cast<unsigned char>(last >> 16), static_cast<unsigned char>(last >> 24)});
}

TEST(ImageMalformed, FailsCleanlyWithALogLine) {
    const Bytes png = writePng(pngSpec(PNG_COLOR_TYPE_RGB_ALPHA, 8, 4, 40, 30));
    const Bytes jpeg = writeJpeg(gradient(40, 30, 3));
    const Bytes tiff = writeTiff(pattern(40, 30, 3));
    const Bytes webp = writeWebpLossless(pattern(40, 30, 4));
    // Skips the 2-byte marker, the 2-byte segment length and the 1-byte precision, so height sits
    // at sof and width at sof + 2.
    const size_t sof = find(jpeg, {0xFF, 0xC0}) + 5;  // height, then width, big-endian
    Bytes badCrc = png;
    // Offset 29 is the 8-byte signature, plus the 4-byte length, 4-byte type and 13 bytes of IHDR
    // data: the first byte of the IHDR checksum.
    badCrc[29] ^= 0xFF;  // inside the IHDR's checksum
    struct Case {
        const char* name;
        Bytes bytes;
        const char* logged;
    };
    // Each malformed input must fail, leave no data and log its substring. "refused" marks sizes
    // rejected before decoding, such as 100000 x 100000, 30000 x 30000, or 0xFF00 in both JPEG
    // fields.
    const Case cases[] = {
        {"png cut in its pixel data", truncated(png, png.size() / 2), "PNG decoding failed"},
        {"png short of pixel data", pngWithHeader(40, 30), "PNG decoding failed"},
        {"png with a bad checksum", badCrc, "PNG decoding failed"},
        {"png of zero width", pngWithHeader(0, 30), "PNG decoding failed"},
        {"png of huge size", pngWithHeader(100000, 100000), "refused"},
        {"png of too many pixels", pngWithHeader(30000, 30000), "refused"},
        {"jpeg cut in its pixel data", truncated(jpeg, jpeg.size() / 2), "JPEG decoding failed"},
        {"jpeg cut in its header", truncated(jpeg, 40), "JPEG decoding failed"},
        {"jpeg of zero height", patched(jpeg, sof, {0, 0}), "JPEG decoding failed"},
        {"jpeg of huge size", patched(jpeg, sof, {0xFF, 0x00, 0xFF, 0x00}), "refused"},
        {"tiff cut short", truncated(tiff, tiff.size() / 2), "TIFF decoding failed"},
        {"tiff with pixel data past its end", tiffWithStripPastTheEnd(tiff),
         "TIFF decoding failed"},
        {"tiff with no directory", truncated(tiff, 8), "TIFF decoding failed"},
        {"tiff of huge size", tiffWithWidth(tiff, 1000000), "refused"},
        {"tiff of zero width", tiffWithWidth(tiff, 0), "TIFF decoding failed"},
        {"webp cut in its pixel data", truncated(webp, webp.size() / 2), "WebP decoding failed"},
        {"webp cut in its header", truncated(webp, 20), "WebP header refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ImagePtr image(new Image());
        EXPECT_FALSE(image->initWithImageData(c.bytes.data(), ssize_t(c.bytes.size())));
        EXPECT_EQ(image->getData(), nullptr);
        // The captured log is printed on failure so a wrong message can be seen.
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
    }
}

// A failed decode on an Image that already holds pixels must drop them, not keep the earlier
// image.
TEST(ImageMalformed, AFailedDecodeAfterAGoodOneLeavesNoPixels) {
    const Bytes good = writePng(pngSpec(PNG_COLOR_TYPE_RGB, 8, 3));
    const Bytes bad = truncated(good, good.size() - 20);
    ImagePtr image(new Image());
    ASSERT_TRUE(image->initWithImageData(good.data(), ssize_t(good.size())));
    EXPECT_FALSE(image->initWithImageData(bad.data(), ssize_t(bad.size())));
    EXPECT_EQ(image->getData(), nullptr);
    // Both the data pointer and its length are cleared.
    EXPECT_EQ(image->getDataLen(), 0);
}

// Raw pixels -------------------------------------------------------------------------------

TEST(ImageRawData, CopiesRgbaPixelsWithTheGivenFlag) {
    const Bytes white(2 * 2 * 4, 0xFF);
    for (bool premultipliedFlag : {false, true}) {
        ImagePtr image(new Image());
        // The 2 x 2 RGBA buffer of 16 bytes is given with 8 bits per component.
        ASSERT_TRUE(image->initWithRawData(white.data(), ssize_t(white.size()), 2, 2, 8,
                                           premultipliedFlag));
        EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
        EXPECT_EQ(image->getWidth(), 2);
        EXPECT_EQ(image->getHeight(), 2);
        EXPECT_EQ(image->hasPremultipliedAlpha(), premultipliedFlag);
        EXPECT_EQ(pixelsOf(*image), white);
        // The image holds its own copy, not the caller's buffer.
        EXPECT_NE(image->getData(), white.data());
    }
}

TEST(ImageRawData, RefusesEmptySizesAndShortBuffers) {
    const Bytes pixels(16, 0);
    struct Case {
        ssize_t length;
        int width;
        int height;
    };
    // Zero and negative sizes are refused. So are buffers shorter than width * height * 4: 15
    // bytes for 2 x 2 needs 16, and 3 x 2 needs 24. 100000 x 1 is refused as well.
    for (const Case c : {Case{16, 0, 2}, Case{16, 2, 0}, Case{16, -2, -2}, Case{15, 2, 2},
                         Case{16, 3, 2}, Case{16, 100000, 1}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in " << c.length);
        LogCapture log;
        ImagePtr image(new Image());
        EXPECT_FALSE(image->initWithRawData(pixels.data(), c.length, c.width, c.height, 8, false));
        EXPECT_EQ(image->getData(), nullptr);
        // Each refusal must log something.
        EXPECT_FALSE(log.text().empty());
    }
}

// Files --------------------------------------------------------------------------------

class ImageFileTest : public FileUtilsFixture {};

TEST_F(ImageFileTest, ReadsFilesByResourceNameAndByFullPath) {
    const Bytes png = writePng(pngSpec(PNG_COLOR_TYPE_RGB, 8, 3));
    const std::string fullPath = resource("pictures/a.png", std::string(png.begin(), png.end()));
    // The search path lets the relative name resolve to the same file as fullPath.
    files->setSearchPaths({resources().path()});

    ImagePtr byName(new Image());
    ASSERT_TRUE(byName->initWithImageFile("pictures/a.png"));
    ImagePtr byPath(new Image());
    ASSERT_TRUE(byPath->initWithImageFileThreadSafe(fullPath));
    // Both loading routes must give the same pixels as decoding the bytes from memory.
    EXPECT_EQ(pixelsOf(*byName), pixelsOf(*decode(png)));
    EXPECT_EQ(pixelsOf(*byPath), pixelsOf(*byName));
}

TEST_F(ImageFileTest, MissingOrEmptyFilesFailWithALogLine) {
    const std::string empty = resource("empty.png", "");
    files->setSearchPaths({resources().path()});
    LogCapture log;
    ImagePtr image(new Image());
    EXPECT_FALSE(image->initWithImageFile("missing.png"));
    EXPECT_FALSE(image->initWithImageFile("empty.png"));
    EXPECT_FALSE(image->initWithImageFileThreadSafe(resources().at("missing.png")));
    // A missing file and an empty one are both reported with the same message.
    EXPECT_TRUE(log.contains("is missing or empty"));
    EXPECT_EQ(image->getData(), nullptr);
}

// A PNG header followed by a hole (a sparse file, so the test writes almost nothing) that makes
// the file larger than any image the decoders accept; reading it whole would take gigabytes.
TEST_F(ImageFileTest, AFileLargerThanAnyDecodableImageIsRefusedUnread) {
    const Bytes png = writePng(pngSpec(PNG_COLOR_TYPE_RGB, 8, 3));
    const std::string fullPath = resource("huge.png", std::string(png.begin(), png.end()));
    // Extending the file to one byte over the limit leaves a hole, so the disk holds only the
    // small PNG.
    ASSERT_EQ(truncate(fullPath.c_str(), static_cast<off_t>(Image::MAX_FILE_BYTES + 1)), 0);
    files->setSearchPaths({resources().path()});
    const long peakBefore = LaunchedApp::peakResidentKiB();

    LogCapture log;
    ImagePtr byName(new Image());
    EXPECT_FALSE(byName->initWithImageFile("huge.png"));
    ImagePtr byPath(new Image());
    EXPECT_FALSE(byPath->initWithImageFileThreadSafe(fullPath));
    // The log names the file, its exact size and the limit.
    EXPECT_TRUE(log.contains("huge.png\" is " + std::to_string(Image::MAX_FILE_BYTES + 1) +
                             " bytes, more than the " + std::to_string(Image::MAX_FILE_BYTES)))
        << log.text();
    // Peak resident memory may grow by less than 64 * 1024 KiB (64 MiB), far below the file's
    // size, so the file cannot have been read whole.
    EXPECT_LT(LaunchedApp::peakResidentKiB() - peakBefore, 64 * 1024);
    EXPECT_EQ(byPath->getData(), nullptr);
}

}  // namespace
