/*
 * Turns pixel data, taken from an Image or from a list of mip levels, into a GL ES 2D texture,
 * converting uncompressed pixels to a requested format first when it can. initWithImage picks the
 * target format, which is the process-wide default or the image's own. It hands multi-level and
 * compressed images straight to initWithMipmaps; otherwise it converts through
 * convertDataToFormat, uploads one level and frees any converted copy. initWithMipmaps checks the
 * format table and level sizes, sets unpack alignment, filters and wrap, then uploads each level
 * at halving sizes. Only after every level succeeds does it record the dimensions, format and
 * position-texture program.
 */
#include "kite/renderer/Texture2D.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kite/base/Configuration.h"
#include "kite/base/Director.h"
#include "kite/base/Log.h"
#include "kite/platform/Image.h"
#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/GLProgram.h"
#include "kite/renderer/GLProgramCache.h"
#include "kite/renderer/GLStateCache.h"

namespace kite {

namespace {

using PF = Texture2D::PixelFormat;

// Shared by every texture and read by the one-argument initWithImage; AUTO (or NONE) makes it keep
// the image's own render format.
PF s_defaultAlphaPixelFormat = PF::AUTO;

// Pixel conversions ---------------------------------------------------------------------
// Every source pixel is read as R, G, B, A (grey sources as i, i, i) and written in the
// target layout; 16-bit targets are stored in the machine's byte order, as GL reads them.

struct Rgba {
    // Channels hold 0..255 read from bytes but are unsigned ints, so the shifts and the weighted
    // intensity sum cannot overflow.
    unsigned r, g, b, a;
};

// Weights add up to 1000 and +500 rounds to nearest: white (255,255,255) gives (255000+500)/1000 =
// 255, pure red gives (76245+500)/1000 = 76.
unsigned intensity(const Rgba& c) {
    return (299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000;
}

// Truncates to 16 bits and copies byte-wise, so an output address that is not 2-byte aligned is
// still written correctly.
void store16(unsigned char* out, unsigned value) {
    const auto v = static_cast<uint16_t>(value);
    memcpy(out, &v, sizeof(v));
}

// size is bytes per source pixel; grey sources repeat their value into r, g and b, and sources
// without alpha read as opaque 255.
struct FromI8 {
    static constexpr size_t size = 1;
    static Rgba read(const unsigned char* p) { return {p[0], p[0], p[0], 255}; }
};
struct FromAI88 {
    static constexpr size_t size = 2;
    static Rgba read(const unsigned char* p) { return {p[0], p[0], p[0], p[1]}; }
};
struct FromRGB888 {
    static constexpr size_t size = 3;
    static Rgba read(const unsigned char* p) { return {p[0], p[1], p[2], 255}; }
};
struct FromRGBA8888 {
    static constexpr size_t size = 4;
    static Rgba read(const unsigned char* p) { return {p[0], p[1], p[2], p[3]}; }
};

struct ToRGBA8888 {
    static constexpr size_t size = 4;
    static void write(unsigned char* out, const Rgba& c) {
        out[0] = static_cast<unsigned char>(c.r);
        out[1] = static_cast<unsigned char>(c.g);
        out[2] = static_cast<unsigned char>(c.b);
        out[3] = static_cast<unsigned char>(c.a);
    }
};
struct ToRGB888 {
    static constexpr size_t size = 3;
    static void write(unsigned char* out, const Rgba& c) {
        out[0] = static_cast<unsigned char>(c.r);
        out[1] = static_cast<unsigned char>(c.g);
        out[2] = static_cast<unsigned char>(c.b);
    }
};
// Keeps the top 5, 6 and 5 bits: (255,128,0) gives (31<<11)|(32<<5)|0 = 0xFC00.
struct ToRGB565 {
    static constexpr size_t size = 2;
    static void write(unsigned char* out, const Rgba& c) {
        store16(out, ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
    }
};
// Keeps only alpha, so convertFrom refuses this target when the source has no alpha channel.
struct ToA8 {
    static constexpr size_t size = 1;
    static void write(unsigned char* out, const Rgba& c) {
        out[0] = static_cast<unsigned char>(c.a);
    }
};
struct ToI8 {
    static constexpr size_t size = 1;
    static void write(unsigned char* out, const Rgba& c) {
        out[0] = static_cast<unsigned char>(intensity(c));
    }
};
struct ToAI88 {
    static constexpr size_t size = 2;
    static void write(unsigned char* out, const Rgba& c) {
        out[0] = static_cast<unsigned char>(intensity(c));
        out[1] = static_cast<unsigned char>(c.a);
    }
};
struct ToRGBA4444 {
    static constexpr size_t size = 2;
    static void write(unsigned char* out, const Rgba& c) {
        store16(out, ((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4));
    }
};
// Alpha collapses to one bit, set only when a is 128 or more.
struct ToRGB5A1 {
    static constexpr size_t size = 2;
    static void write(unsigned char* out, const Rgba& c) {
        store16(out, ((c.r >> 3) << 11) | ((c.g >> 3) << 6) | ((c.b >> 3) << 1) | (c.a >> 7));
    }
};

// The converted buffer, or null when it cannot be allocated.
template <class From, class To>
unsigned char* convertPixels(const unsigned char* data, size_t pixels, ssize_t* outDataLen) {
    // The buffer comes from malloc and belongs to the caller, who must release it with free;
    // outDataLen is written only on success.
    auto* out = static_cast<unsigned char*>(malloc(pixels * To::size));
    if (out == nullptr) {
        log("Texture2D: no memory to convert %zu pixels", pixels);
        return nullptr;
    }
    for (size_t i = 0; i < pixels; ++i) {
        To::write(out + i * To::size, From::read(data + i * From::size));
    }
    *outDataLen = static_cast<ssize_t>(pixels * To::size);
    return out;
}

// Alpha-only output needs a source with alpha; a grey or RGB source keeps its format.
template <class From>
unsigned char* convertFrom(const unsigned char* data, size_t pixels, PF target, bool hasAlpha,
                           ssize_t* outDataLen) {
    // Targets not listed here (BGRA8888, the compressed formats) return null, which
    // convertDataToFormat treats as keeping the original data.
    switch (target) {
        case PF::RGBA8888:
            return convertPixels<From, ToRGBA8888>(data, pixels, outDataLen);
        case PF::RGB888:
            return convertPixels<From, ToRGB888>(data, pixels, outDataLen);
        case PF::RGB565:
            return convertPixels<From, ToRGB565>(data, pixels, outDataLen);
        case PF::A8:
            return hasAlpha ? convertPixels<From, ToA8>(data, pixels, outDataLen) : nullptr;
        case PF::I8:
            return convertPixels<From, ToI8>(data, pixels, outDataLen);
        case PF::AI88:
            return convertPixels<From, ToAI88>(data, pixels, outDataLen);
        case PF::RGBA4444:
            return convertPixels<From, ToRGBA4444>(data, pixels, outDataLen);
        case PF::RGB5A1:
            return convertPixels<From, ToRGB5A1>(data, pixels, outDataLen);
        default:
            return nullptr;
    }
}

unsigned char* convert(const unsigned char* data, ssize_t dataLen, PF source, PF target,
                       ssize_t* outDataLen) {
    // The pixel count is rounded down, so trailing bytes that do not make a whole pixel are
    // dropped: 10 bytes of RGB888 convert as 3 pixels.
    const size_t length = static_cast<size_t>(dataLen);
    switch (source) {
        case PF::I8:
            return convertFrom<FromI8>(data, length / FromI8::size, target, false, outDataLen);
        case PF::AI88:
            return convertFrom<FromAI88>(data, length / FromAI88::size, target, true, outDataLen);
        case PF::RGB888:
            return convertFrom<FromRGB888>(data, length / FromRGB888::size, target, false,
                                           outDataLen);
        case PF::RGBA8888:
            return convertFrom<FromRGBA8888>(data, length / FromRGBA8888::size, target, true,
                                             outDataLen);
        default:
            return nullptr;
    }
}

// Rows of one uncompressed level start at this alignment; everything else is byte-packed.
GLint unpackAlignment(int mipmapsNum, bool compressed, size_t rowBytes) {
    // Example: a 100-pixel RGB888 row is 300 bytes; 300 % 8 is 4, 300 % 4 is 0, so the alignment
    // is 4.
    if (mipmapsNum > 1 || compressed) {
        return 1;
    }
    if (rowBytes % 8 == 0) {
        return 8;
    }
    if (rowBytes % 4 == 0) {
        return 4;
    }
    return rowBytes % 2 == 0 ? 2 : 1;
}

// GL reads w x h pixels from each uncompressed level, whatever length the level gives.
bool levelsHoldTheirPixels(const MipmapInfo* mipmaps, int mipmapsNum, int bpp, int width,
                           int height) {
    // Sizes are multiplied in 64 bits so large levels cannot overflow int; a 64 x 32 RGBA8888
    // chain needs 8192 bytes at level 0 and 2048 at level 1. Levels with a null address are not
    // checked, and a negative len counts as 0.
    for (int level = 0; level < mipmapsNum; ++level) {
        const uint64_t needed = uint64_t(width) * uint64_t(height) * uint64_t(bpp) / 8;
        if (mipmaps[level].address != nullptr &&
            uint64_t(std::max(mipmaps[level].len, 0)) < needed) {
            log("Texture2D: level %d of %d x %d pixels holds %d bytes of the %llu it needs", level,
                width, height, mipmaps[level].len, static_cast<unsigned long long>(needed));
            return false;
        }
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return true;
}

// Whether the levels halve all the way down to 1 x 1.
bool reachesOnePixel(int mipmapsNum, int width, int height) {
    // Example: 256 x 64 with 9 levels halves 8 times to 1 x 1 and passes; with 7 levels the width
    // stops at 4 and it fails.
    for (int level = 1; level < mipmapsNum; ++level) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return width == 1 && height == 1;
}

// One supported family is enough; the particular compressed format being uploaded is not matched
// against it.
bool supportsAnyCompressedFormat() {
    const Configuration* configuration = Configuration::getInstance();
    return configuration->supportsPVRTC() || configuration->supportsETC() ||
           configuration->supportsS3TC() || configuration->supportsATITC();
}

}  // namespace

// Formats absent from this table, such as AUTO and NONE, make initWithMipmaps fail and
// getBitsPerPixelForFormat return 0. Compressed rows carry GL_NONE for format and type because
// only their internal format reaches compressedTexImage2D, and their bpp of 2 or 4 is bits per
// pixel.
const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap() {
    static const PixelFormatInfoMap table = {
        {PF::BGRA8888, {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true}},
        {PF::RGBA8888, {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true}},
        {PF::RGBA4444, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true}},
        {PF::RGB5A1, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true}},
        {PF::RGB565, {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false}},
        {PF::RGB888, {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false}},
        {PF::A8, {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false}},
        {PF::I8, {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false}},
        {PF::AI88, {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true}},
        {PF::PVRTC2, {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_NONE, GL_NONE, 2, true, false}},
        {PF::PVRTC2A, {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, GL_NONE, GL_NONE, 2, true, true}},
        {PF::PVRTC4, {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_NONE, GL_NONE, 4, true, false}},
        {PF::PVRTC4A, {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, GL_NONE, GL_NONE, 4, true, true}},
    };
    return table;
}

// When no conversion happens or it fails, outData points at the caller's own input and the source
// format is returned; otherwise outData is a new malloc buffer the caller must free. Callers tell
// the two apart by comparing pointers.
Texture2D::PixelFormat Texture2D::convertDataToFormat(const unsigned char* data, ssize_t dataLen,
                                                      PixelFormat originFormat, PixelFormat format,
                                                      unsigned char** outData,
                                                      ssize_t* outDataLen) {
    unsigned char* converted = nullptr;
    if (format != originFormat && format != PF::AUTO && data != nullptr && dataLen > 0) {
        converted = convert(data, dataLen, originFormat, format, outDataLen);
    }
    if (converted == nullptr) {
        *outData = const_cast<unsigned char*>(data);
        *outDataLen = dataLen;
        return originFormat;
    }
    *outData = converted;
    return format;
}

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    releaseGLTexture();
}

void Texture2D::setGLProgram(GLProgram* program) {
    _shaderProgram.reset(program);
}

// A name of 0 means no texture, and resetting it keeps a second call or the destructor from
// deleting the name twice.
void Texture2D::releaseGLTexture() {
    if (_name != 0) {
        GL::deleteTexture(_name);
        _name = 0;
    }
}

// _contentSize is kept in pixels; at a content scale factor of 2 a 200 x 100 texture reports 100 x
// 50.
Size Texture2D::getContentSize() const {
    const float scale = Director::getInstance()->getContentScaleFactor();
    return Size(_contentSize.width / scale, _contentSize.height / scale);
}

std::string Texture2D::getDescription() const {
    char text[128];
    snprintf(text, sizeof(text),
             "<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>", _name,
             static_cast<long>(_pixelsWide), static_cast<long>(_pixelsHigh), _maxS, _maxT);
    // snprintf cuts the text to fit the 128-byte buffer, so a very long description is truncated
    // rather than overflowing.
    return text;
}

bool Texture2D::initWithMipmaps(const MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat,
                                int pixelsWide, int pixelsHigh) {
    if (mipmaps == nullptr || mipmapsNum < 1 || pixelsWide <= 0 || pixelsHigh <= 0) {
        log("Texture2D: nothing to upload (%d levels of %d x %d pixels)", mipmapsNum, pixelsWide,
            pixelsHigh);
        return false;
    }
    const auto row = getPixelFormatInfoMap().find(pixelFormat);
    if (row == getPixelFormatInfoMap().end()) {
        log("Texture2D: pixel format %d cannot be uploaded", static_cast<int>(pixelFormat));
        return false;
    }
    const PixelFormatInfo& info = row->second;
    if (info.compressed && !supportsAnyCompressedFormat()) {
        log("Texture2D: this GPU takes no compressed textures");
        return false;
    }
    // Compressed levels are not size-checked here; their len is passed to GL as the image size.
    if (!info.compressed &&
        !levelsHoldTheirPixels(mipmaps, mipmapsNum, info.bpp, pixelsWide, pixelsHigh)) {
        return false;
    }
    // For compressed formats this is not a byte count, but unpackAlignment returns 1 for them
    // without using it.
    const size_t rowBytes = static_cast<size_t>(pixelsWide) * info.bpp / 8;
    gl.pixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment(mipmapsNum, info.compressed, rowBytes));

    // Frees any texture from an earlier init on this object before taking a new name, so
    // re-initialising does not leak it.
    releaseGLTexture();
    gl.genTextures(1, &_name);
    GL::bindTexture2D(_name);
    const bool several = mipmapsNum > 1;
    // GL ES samples a mipmapped texture whose levels stop short of 1 x 1 as black, so such a
    // chain is filtered from its first level only.
    const bool mipmapped = several && reachesOnePixel(mipmapsNum, pixelsWide, pixelsHigh);
    // The choice follows _antialiasEnabled, which setAntiAliasTexParameters may have set before
    // any texture existed.
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                     _antialiasEnabled ? (mipmapped ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR)
                                       : (mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST));
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                     _antialiasEnabled ? GL_LINEAR : GL_NEAREST);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Reading the error flag here clears whatever earlier calls left, so the per-level check below
    // reports only the upload itself; this one is just logged.
    const GLenum pending = gl.getError();
    if (pending != GL_NO_ERROR) {
        log("OpenGL error 0x%04X in %s %s %d", pending, "kite/renderer/Texture2D",
            "initWithMipmaps", __LINE__);
    }

    int width = pixelsWide;
    int height = pixelsHigh;
    for (int level = 0; level < mipmapsNum; ++level) {
        const MipmapInfo& mipmap = mipmaps[level];
        if (info.compressed) {
            gl.compressedTexImage2D(GL_TEXTURE_2D, level, info.internalFormat, width, height, 0,
                                    mipmap.len, mipmap.address);
        } else {
            gl.texImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(info.internalFormat), width,
                          height, 0, info.format, info.type, mipmap.address);
        }
        const GLenum error = gl.getError();
        if (error != GL_NO_ERROR) {
            log("Texture2D: level %d of %d x %d pixels failed to upload: GL error 0x%04X", level,
                width, height, error);
            // On failure the texture is gone, but fields such as _pixelsWide keep the values of
            // any earlier successful init.
            releaseGLTexture();
            return false;
        }
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }

    _contentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _pixelFormat = pixelFormat;
    _maxS = 1.0f;
    _maxT = 1.0f;
    _hasPremultipliedAlpha = false;
    // True for any chain of more than one level, even when the filter above ignores the lower
    // levels because they stop short of 1 x 1.
    _hasMipmaps = several;
    setGLProgram(
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE));
    return true;
}

bool Texture2D::initWithImage(Image* image) {
    return initWithImage(image, getDefaultAlphaPixelFormat());
}

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (image == nullptr) {
        log("Texture2D: no image to make a texture of");
        return false;
    }
    const int maxSize = Configuration::getInstance()->getMaxTextureSize();
    if (image->getWidth() > maxSize || image->getHeight() > maxSize) {
        log("Texture2D: image (%d x %d) is bigger than the supported %d x %d", image->getWidth(),
            image->getHeight(), maxSize, maxSize);
        return false;
    }
    const PixelFormat imageFormat = image->getRenderFormat();
    // NONE and AUTO both mean the image's own format, so no conversion takes place.
    if (format == PixelFormat::NONE || format == PixelFormat::AUTO) {
        format = imageFormat;
    }
    const int width = image->getWidth();
    const int height = image->getHeight();
    // Multi-level and compressed images upload in their own format; the requested format does not
    // apply to them.
    if (image->getNumberOfMipmaps() > 1) {
        return initWithMipmaps(image->getMipmaps(), image->getNumberOfMipmaps(), imageFormat, width,
                               height);
    }
    if (image->isCompressed()) {
        // The image's data length is narrowed to int for the level record.
        const MipmapInfo level{image->getData(), static_cast<int>(image->getDataLen())};
        return initWithMipmaps(&level, 1, imageFormat, width, height);
    }
    unsigned char* converted = nullptr;
    ssize_t convertedLen = 0;
    const PixelFormat produced = convertDataToFormat(
        image->getData(), image->getDataLen(), imageFormat, format, &converted, &convertedLen);
    const MipmapInfo level{converted, static_cast<int>(convertedLen)};
    const bool uploaded = initWithMipmaps(&level, 1, produced, width, height);
    // Frees only a buffer that conversion allocated, never the image's own data, and does so
    // whether or not the upload succeeded.
    if (converted != image->getData()) {
        free(converted);
    }
    // Set after initWithMipmaps, which clears the flag, and set even when the upload failed.
    _hasPremultipliedAlpha = image->hasPremultipliedAlpha();
    return uploaded;
}

// Enabling is remembered even with no texture yet, and the next initWithMipmaps applies it; with a
// texture, the min filter uses mipmaps whenever _hasMipmaps is set.
void Texture2D::setAntiAliasTexParameters() {
    if (_antialiasEnabled) {
        return;
    }
    _antialiasEnabled = true;
    if (_name == 0) {
        return;
    }
    GL::bindTexture2D(_name);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                     _hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

unsigned int Texture2D::getBitsPerPixelForFormat() const {
    return getBitsPerPixelForFormat(_pixelFormat);
}

unsigned int Texture2D::getBitsPerPixelForFormat(PixelFormat format) const {
    const auto row = getPixelFormatInfoMap().find(format);
    return row == getPixelFormatInfoMap().end() ? 0u : static_cast<unsigned int>(row->second.bpp);
}

// Affects only later one-argument initWithImage calls; textures already made keep their format.
void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) {
    s_defaultAlphaPixelFormat = format;
}

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() {
    return s_defaultAlphaPixelFormat;
}

}  // namespace kite
