#include "kite/renderer/Texture2D.h"

#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <cstring>

#include "kite/base/Log.h"

namespace kite {

namespace {

using PF = Texture2D::PixelFormat;

PF s_defaultAlphaPixelFormat = PF::AUTO;

// Pixel conversions ---------------------------------------------------------------------
// Every source pixel is read as R, G, B, A (grey sources as i, i, i) and written in the
// target layout; 16-bit targets are stored in the machine's byte order, as GL reads them.

struct Rgba {
    unsigned r, g, b, a;
};

unsigned intensity(const Rgba& c) {
    return (299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000;
}

void store16(unsigned char* out, unsigned value) {
    const auto v = static_cast<uint16_t>(value);
    memcpy(out, &v, sizeof(v));
}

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
struct ToRGB565 {
    static constexpr size_t size = 2;
    static void write(unsigned char* out, const Rgba& c) {
        store16(out, ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
    }
};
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
struct ToRGB5A1 {
    static constexpr size_t size = 2;
    static void write(unsigned char* out, const Rgba& c) {
        store16(out, ((c.r >> 3) << 11) | ((c.g >> 3) << 6) | ((c.b >> 3) << 1) | (c.a >> 7));
    }
};

// The converted buffer, or null when it cannot be allocated.
template <class From, class To>
unsigned char* convertPixels(const unsigned char* data, size_t pixels, ssize_t* outDataLen) {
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

}  // namespace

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

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) {
    s_defaultAlphaPixelFormat = format;
}

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() {
    return s_defaultAlphaPixelFormat;
}

}  // namespace kite
