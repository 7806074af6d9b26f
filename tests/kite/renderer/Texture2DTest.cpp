/*
 * Uploads images and raw mipmap levels through Texture2D on the shared render test surface, then
 * checks each result by drawing the texture back and reading its pixels. Inputs are either raw
 * RGBA pixels wrapped in an Image or images decoded from generated JPEG and PNG files. Each
 * texture is held by a pointer that releases it. drawTexture's output is compared with what the
 * format should show, as computed by sampled() and intensity(). Other tests hook the GL
 * pixel-store call to see the unpack alignment, check each refusal and its log line, and check
 * that releasing a texture deletes its GL object.
 */
#include "kite/renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kite/base/Configuration.h"
#include "kite/base/Director.h"
#include "kite/platform/Image.h"
#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/GLProgram.h"
#include "kite/renderer/GLProgramCache.h"
#include "kite/renderer/GLStateCache.h"
#include "tests/kite/platform/ImageTestSupport.h"
#include "tests/support/RenderTestSurface.h"

using kite::Image;
using kite::Texture2D;
using kite_test::Pixel;
using PF = Texture2D::PixelFormat;

namespace {

using TexturePtr = std::unique_ptr<Texture2D, kite_test::ReleaseRef>;

class Texture2DTest : public kite_test::RenderTestSurface {
protected:
    // The Pixel vector is read as raw bytes, four per pixel, at 8 bits per component. EXPECT is
    // used rather than ASSERT because gtest's ASSERT macros only compile in functions that return
    // void.
    static kite_test::ImagePtr rawImage(int width, int height, const std::vector<Pixel>& pixels,
                                        bool premultiplied = false) {
        kite_test::ImagePtr image(new Image());
        const auto* bytes = reinterpret_cast<const unsigned char*>(pixels.data());
        EXPECT_TRUE(image->initWithRawData(bytes, ssize_t(pixels.size() * 4), width, height, 8,
                                           premultiplied));
        return image;
    }
};

// Compares pixel by pixel, letting each channel differ by up to slack. The size check is an
// ASSERT, so a length mismatch returns before the loop can index past the shorter vector.
void expectNear(const std::vector<Pixel>& actual, const std::vector<Pixel>& expected, int slack) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        const Pixel& a = actual[i];
        const Pixel& e = expected[i];
        const bool near = std::abs(a.r - e.r) <= slack && std::abs(a.g - e.g) <= slack &&
                          std::abs(a.b - e.b) <= slack && std::abs(a.a - e.a) <= slack;
        EXPECT_TRUE(near) << "pixel " << i << ": " << a << ", expected " << e;
    }
}

// Components that every format keeps exactly (0, 255, and 0x88 in the alpha of 4-bit and
// 8-bit formats); 3 pixels wide so that rows of most formats are not word-aligned.
const std::vector<Pixel> kPicture = {
    {255, 0, 0, 255},     {0, 255, 0, 0x88}, {0, 0, 255, 0},
    {255, 255, 255, 255}, {0, 0, 0, 255},    {255, 0, 255, 0x88},
};

// Weights the channels by 299, 587 and 114 thousandths and adds 500 to round to the nearest value.
// For magenta {255, 0, 255} this gives (76245 + 29070 + 500) / 1000 = 105.
unsigned char intensity(const Pixel& p) {
    return (299 * p.r + 587 * p.g + 114 * p.b + 500) / 1000;
}

// What sampling a texture of the format shows for each source pixel.
Pixel sampled(PF format, const Pixel& p) {
    const unsigned char i = intensity(p);
    // RGB formats carry no alpha, so they sample as opaque. A8 keeps only alpha, over black. The
    // intensity formats show the grey from intensity(). RGB5A1 keeps a single alpha bit, split at
    // 128. RGBA8888 and RGBA4444 fall to the default and return the pixel unchanged.
    switch (format) {
        case PF::RGB888:
        case PF::RGB565:
            return {p.r, p.g, p.b, 255};
        case PF::A8:
            return {0, 0, 0, p.a};
        case PF::I8:
            return {i, i, i, 255};
        case PF::AI88:
            return {i, i, i, p.a};
        case PF::RGB5A1:
            return {p.r, p.g, p.b, static_cast<unsigned char>(p.a >= 128 ? 255 : 0)};
        default:
            return p;
    }
}

TEST_F(Texture2DTest, UploadsAnImageInEveryConvertibleFormat) {
    const auto image = rawImage(3, 2, kPicture);
    for (PF format : {PF::RGBA8888, PF::RGB888, PF::RGB565, PF::A8, PF::I8, PF::AI88, PF::RGBA4444,
                      PF::RGB5A1}) {
        SCOPED_TRACE(int(format));
        TexturePtr texture(new Texture2D());
        ASSERT_TRUE(texture->initWithImage(image.get(), format));
        EXPECT_EQ(texture->getPixelFormat(), format);
        EXPECT_EQ(texture->getPixelsWide(), 3);
        EXPECT_EQ(texture->getPixelsHigh(), 2);
        EXPECT_NE(texture->getName(), 0u);
        EXPECT_EQ(texture->getMaxS(), 1.0f);
        EXPECT_FALSE(texture->hasMipmaps());
        ASSERT_NE(texture->getGLProgram(), nullptr);
        EXPECT_EQ(texture->getGLProgram(), kite::GLProgramCache::getInstance()->getGLProgram(
                                               kite::GLProgram::SHADER_NAME_POSITION_TEXTURE));
        std::vector<Pixel> expected;
        for (const Pixel& p : kPicture) {
            expected.push_back(sampled(format, p));
        }
        // Each drawn pixel must match sampled() for its source pixel to within one step per
        // channel.
        expectNear(drawTexture(texture->getName(), 3, 2), expected, 1);
    }
}

TEST_F(Texture2DTest, DecodedImagesBecomeTexturesWithTheirAlphaFlag) {
    // Sets the global default format, so initWithImage without an explicit format must yield
    // RGBA8888 for both the three-channel JPEG and the four-channel PNG.
    Texture2D::setDefaultAlphaPixelFormat(PF::RGBA8888);
    const kite_test::Pixels jpegPixels{5, 3, 3, kite_test::makePattern(5, 3, 3)};
    const auto jpeg = kite_test::decode(kite_test::writeJpeg(jpegPixels));
    kite_test::PngShape pngSpec;
    pngSpec.width = 5;
    pngSpec.height = 3;
    pngSpec.colorType = 6;  // RGBA
    pngSpec.rows = kite_test::makePattern(5, 3, 4);
    const auto png = kite_test::decode(kite_test::writePng(pngSpec));

    for (const Image* image : {jpeg.get(), png.get()}) {
        TexturePtr texture(new Texture2D());
        ASSERT_TRUE(texture->initWithImage(const_cast<Image*>(image)));
        EXPECT_EQ(texture->getPixelFormat(), PF::RGBA8888);
        EXPECT_EQ(texture->hasPremultipliedAlpha(), image->hasPremultipliedAlpha());
        const unsigned char* data = image->getData();
        // An image not rendered as RGBA8888 is read three bytes per pixel and expected to be
        // opaque. The expected pixels come from the image's own decoded bytes, so the slack is 0.
        const size_t channels = image->getRenderFormat() == PF::RGBA8888 ? 4 : 3;
        std::vector<Pixel> expected;
        for (size_t i = 0; i < size_t(image->getDataLen()); i += channels) {
            expected.push_back({data[i], data[i + 1], data[i + 2],
                                static_cast<unsigned char>(channels == 4 ? data[i + 3] : 255)});
        }
        expectNear(drawTexture(texture->getName(), 5, 3), expected, 0);
    }
    // Only the PNG comes out of decoding premultiplied, so the flag comparison above is checked
    // once with each value.
    EXPECT_FALSE(jpeg->hasPremultipliedAlpha());
    EXPECT_TRUE(png->hasPremultipliedAlpha());
}

// Holds the last value passed for GL_UNPACK_ALIGNMENT through the hook. Other names pass through
// without being recorded.
GLint s_lastUnpackAlignment = 0;
void recordPixelStore(GLenum name, GLint value) {
    if (name == GL_UNPACK_ALIGNMENT) {
        s_lastUnpackAlignment = value;
    }
    glPixelStorei(name, value);
}

TEST_F(Texture2DTest, UnpackAlignmentFollowsTheRowLength) {
    struct Case {
        int width;
        PF format;
        GLint alignment;
    };
    // Routes the library's pixel-store calls through the recorder. The real glPixelStorei is put
    // back after the loop.
    kite::gl.pixelStorei = recordPixelStore;
    // Each case expects the largest of 8, 4, 2 and 1 that divides the row's byte length. For
    // example, 30 RGBA8888 pixels are 120 bytes, giving 8; 3 RGB888 pixels are 9 bytes, giving 1;
    // 3 RGBA8888 pixels are 12 bytes, giving 4. Likewise, 3 RGB565 pixels are 6 bytes and 5 AI88
    // pixels are 10 bytes, both giving 2.
    for (const Case c : {Case{30, PF::RGBA8888, 8}, Case{3, PF::RGB888, 1},
                         Case{3, PF::RGBA8888, 4}, Case{3, PF::RGB565, 2}, Case{5, PF::AI88, 2}}) {
        SCOPED_TRACE(c.width);
        const auto image = rawImage(c.width, 1, std::vector<Pixel>(c.width, {1, 2, 3, 4}));
        TexturePtr texture(new Texture2D());
        ASSERT_TRUE(texture->initWithImage(image.get(), c.format));
        EXPECT_EQ(s_lastUnpackAlignment, c.alignment);
    }
    kite::gl.pixelStorei = glPixelStorei;
}

TEST_F(Texture2DTest, MipmapLevelsUploadAndMinifyToTheSmallerLevel) {
    std::vector<Pixel> large(4, Pixel{255, 0, 0, 255});
    std::vector<Pixel> small(1, Pixel{0, 0, 255, 255});
    // Level 0 is 2 x 2 red pixels, 16 bytes. Level 1 is one blue pixel, 4 bytes, which is the size
    // the halved level needs.
    const kite::MipmapInfo levels[] = {
        {reinterpret_cast<unsigned char*>(large.data()), 16},
        {reinterpret_cast<unsigned char*>(small.data()), 4},
    };
    TexturePtr texture(new Texture2D());
    ASSERT_TRUE(texture->initWithMipmaps(levels, 2, PF::RGBA8888, 2, 2));
    EXPECT_TRUE(texture->hasMipmaps());
    // Drawn at 1 x 1, the texture is minified and samples the blue level. Drawn at its own 2 x 2
    // size, it shows the red level 0.
    EXPECT_EQ(drawTexture(texture->getName(), 1, 1)[0], (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(drawTexture(texture->getName(), 2, 2)[0], (Pixel{255, 0, 0, 255}));
}

TEST_F(Texture2DTest, RefusesWhatCannotBecomeATextureWithALogLine) {
    const auto image = rawImage(3, 2, kPicture);
    std::vector<unsigned char> block(32, 0);
    const kite::MipmapInfo compressed[] = {{block.data(), 32}};
    const kite::MipmapInfo plain[] = {{block.data(), 32}};

    // Collects log output, so the message of each refusal can be checked right after the call that
    // produced it.
    kite_test::LogCapture log;
    TexturePtr texture(new Texture2D());
    EXPECT_FALSE(texture->initWithImage(nullptr));
    // Zero levels must be refused with a message of its own.
    EXPECT_FALSE(texture->initWithMipmaps(plain, 0, PF::RGBA8888, 2, 2));
    EXPECT_TRUE(log.contains("nothing to upload"));
    // ETC has no entry in the pixel format table, and the refusal must say that it cannot be
    // uploaded.
    EXPECT_FALSE(texture->initWithMipmaps(plain, 1, PF::ETC, 4, 4));
    EXPECT_TRUE(log.contains("cannot be uploaded"));
    // GL would read 36 bytes for 3 x 3 RGBA pixels, and 4 more for the second level.
    EXPECT_FALSE(texture->initWithMipmaps(plain, 1, PF::RGBA8888, 3, 3));
    EXPECT_TRUE(log.contains("level 0 of 3 x 3 pixels holds 32 bytes of the 36 it needs"));
    const kite::MipmapInfo shortSecond[] = {{block.data(), 16}, {block.data(), 3}};
    // Level 0 of a 2 x 2 RGBA texture needs 16 bytes and gets them. Level 1 halves to 1 x 1 and
    // needs 4 bytes but holds 3, so the size check must run on every level.
    EXPECT_FALSE(texture->initWithMipmaps(shortSecond, 2, PF::RGBA8888, 2, 2));
    EXPECT_TRUE(log.contains("level 1 of 1 x 1 pixels holds 3 bytes of the 4 it needs"));
    // Mesa takes no PVRTC data: the upload fails and leaves no texture behind.
    EXPECT_FALSE(texture->initWithMipmaps(compressed, 1, PF::PVRTC4, 8, 8));
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_TRUE(log.contains("failed to upload"));

    const int maxSize = kite::Configuration::getInstance()->getMaxTextureSize();
    // One pixel wider than the configuration's maximum texture size. It must be refused, and no GL
    // name may be kept.
    const auto wide = rawImage(maxSize + 1, 1, std::vector<Pixel>(maxSize + 1));
    EXPECT_FALSE(texture->initWithImage(wide.get()));
    EXPECT_TRUE(log.contains("bigger than the supported"));
    EXPECT_EQ(texture->getName(), 0u);
}

TEST_F(Texture2DTest, RefusesEveryImageBeforeTheGpuFactsAreKnown) {
    // With the configuration singleton destroyed, initWithImage must refuse even this small image
    // and create no GL texture.
    kite::Configuration::destroyInstance();
    const auto image = rawImage(3, 2, kPicture);
    TexturePtr texture(new Texture2D());
    EXPECT_FALSE(texture->initWithImage(image.get()));
    EXPECT_EQ(texture->getName(), 0u);
}

TEST_F(Texture2DTest, ReleasingTheTextureDeletesItsGLObject) {
    const auto image = rawImage(3, 2, kPicture);
    // Held by a raw pointer rather than TexturePtr, so the test itself makes the release that must
    // delete the GL object.
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(image.get(), PF::RGBA8888));
    const GLuint name = texture->getName();
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_EQ(texture->getDescription(), "<Texture2D | Name = " + std::to_string(name) +
                                             " | Dimensions = 3 x 2 | Coordinates = (1.00, 1.00)>");
    EXPECT_EQ(texture->getBitsPerPixelForFormat(), 32u);
    const float scale = kite::Director::getInstance()->getContentScaleFactor();
    // The content size is the pixel size divided by the director's content scale factor.
    EXPECT_FLOAT_EQ(texture->getContentSize().width, 3 / scale);
    EXPECT_FLOAT_EQ(texture->getContentSize().height, 2 / scale);
    // After this release, the GL name must no longer refer to a texture.
    texture->release();
    EXPECT_FALSE(glIsTexture(name));
}

}  // namespace
