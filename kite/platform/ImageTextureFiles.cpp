// The GPU texture containers that Image reads: PVR versions 2 and 3, ETC1 in PKM, S3TC in
// DDS and ATITC in KTX. Every size and offset a header gives is checked, in 64 bits, against
// the bytes actually present before anything is copied, decoded or handed on for upload.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "kite/base/Configuration.h"
#include "kite/base/Log.h"
#include "kite/platform/ATITCDecoder.h"
#include "kite/platform/ByteOrder.h"
#include "kite/platform/ETC1Decoder.h"
#include "kite/platform/Image.h"
#include "kite/platform/ImageDecoding.h"
#include "kite/platform/PVRTCDecoder.h"
#include "kite/platform/S3TCDecoder.h"

namespace kite {

namespace {

using PF = Texture2D::PixelFormat;
using ull = unsigned long long;

// Set on the main thread, read by decodes on the texture loader thread.
std::atomic<bool> s_PVRHaveAlphaPremultiplied{false};

// Header size that PVR versions 2 and 3 both require before reading any field.
constexpr size_t kPvrHeaderSize = 52;
// Compared with the first little-endian word of the file to recognise version 3.
constexpr uint32_t kPvr3Version = 0x03525650;
// Bit of the version 3 flags word (offset 4) that sets premultiplied alpha.
constexpr uint32_t kPvr3PremultipliedFlag = 2;
constexpr size_t kPkmHeaderSize = 16;
constexpr size_t kDdsHeaderSize = 128;
constexpr size_t kKtxHeaderSize = 64;
// KTX levels are each preceded by their 4-byte size.
constexpr size_t kKtxLevelSizeField = 4;

// Version 2 pixel type codes, taken from the low byte of the flags word at offset 16, that are
// tested outside pvr2Format.
constexpr uint32_t kPvr2PVRTC2 = 0x18;
constexpr uint32_t kPvr2PVRTC4 = 0x19;
constexpr uint32_t kPvr2BGRA8888 = 0x1A;

// Version 3 pixel format codes, read as 64 bits from offset 8.
constexpr uint64_t kPvr3PVRTC2RGB = 0;
constexpr uint64_t kPvr3PVRTC2RGBA = 1;
constexpr uint64_t kPvr3PVRTC4RGB = 2;
constexpr uint64_t kPvr3PVRTC4RGBA = 3;
constexpr uint64_t kPvr3ETC1 = 6;
constexpr uint64_t kPvr3DXT1 = 7;
constexpr uint64_t kPvr3DXT3 = 9;
constexpr uint64_t kPvr3DXT5 = 11;
constexpr uint64_t kPvr3BGRA8888 = 0x0808080861726762ull;

// Matched against the KTX internal format field at offset 28.
constexpr uint32_t kGLAtcRGB = 0x8C92;
constexpr uint32_t kGLAtcExplicitAlpha = 0x8C93;
constexpr uint32_t kGLAtcInterpolatedAlpha = 0x87EE;

// Buffer frees with free(), matching the malloc and calloc that fill it; release() passes
// ownership on to the image.
struct FreeDeleter {
    void operator()(unsigned char* p) const { free(p); }
};
using Buffer = std::unique_ptr<unsigned char, FreeDeleter>;

// Maps a version 2 pixel type to a texture format; NONE for any unlisted type, which the caller
// refuses.
PF pvr2Format(uint32_t type) {
    switch (type) {
        case 0x10:
            return PF::RGBA4444;
        case 0x11:
            return PF::RGB5A1;
        case 0x12:
            return PF::RGBA8888;
        case 0x13:
            return PF::RGB565;
        case 0x15:
            return PF::RGB888;
        case 0x16:
            return PF::I8;
        case 0x17:
            return PF::AI88;
        case kPvr2PVRTC2:
            return PF::PVRTC2A;
        case kPvr2PVRTC4:
            return PF::PVRTC4A;
        case kPvr2BGRA8888:
            return PF::BGRA8888;
        case 0x1B:
            return PF::A8;
        default:
            return PF::NONE;
    }
}

// Maps a version 3 pixel format code to a texture format; NONE for any unlisted code, which the
// caller refuses.
PF pvr3Format(uint64_t code) {
    switch (code) {
        case kPvr3PVRTC2RGB:
            return PF::PVRTC2;
        case kPvr3PVRTC2RGBA:
            return PF::PVRTC2A;
        case kPvr3PVRTC4RGB:
            return PF::PVRTC4;
        case kPvr3PVRTC4RGBA:
            return PF::PVRTC4A;
        case kPvr3ETC1:
            return PF::ETC;
        case kPvr3BGRA8888:
            return PF::BGRA8888;
        case 0x0808080861626772ull:
            return PF::RGBA8888;
        case 0x0404040461626772ull:
            return PF::RGBA4444;
        case 0x0105050561626772ull:
            return PF::RGB5A1;
        case 0x0005060500626772ull:
            return PF::RGB565;
        case 0x0008080800626772ull:
            return PF::RGB888;
        case 0x0000000800000061ull:
            return PF::A8;
        case 0x000000080000006Cull:
            return PF::I8;
        case 0x000008080000616Cull:
            return PF::AI88;
        default:
            return PF::NONE;
    }
}

bool isPVRTC(PF format) {
    return format == PF::PVRTC2 || format == PF::PVRTC2A || format == PF::PVRTC4 ||
           format == PF::PVRTC4A;
}

bool isTwoBitPVRTC(PF format) {
    return format == PF::PVRTC2 || format == PF::PVRTC2A;
}

// Zero is excluded; 64 & 63 is 0 so 64 passes, while 48 & 47 is 32 so 48 fails.
bool isPowerOfTwo(uint64_t v) {
    return v != 0 && (v & (v - 1)) == 0;
}

// The format the GPU can take for a file's format: ETC1 and PVRTC become the formats their
// software decoders produce when the configuration lacks them.
PF getDevicePixelFormat(PF format) {
    // The fallbacks match the software decoders' output: 3 bytes per pixel for ETC1 and 4 for
    // PVRTC. Every other format comes back unchanged, so a device format that differs from the
    // file format always means ETC1 or PVRTC decoding.
    const Configuration* configuration = Configuration::getInstance();
    if (format == PF::ETC) {
        return configuration->supportsETC() ? format : PF::RGB888;
    }
    if (isPVRTC(format)) {
        return configuration->supportsPVRTC() ? format : PF::RGBA8888;
    }
    return format;
}

// Null when the texture table has no entry for the format; the callers treat that as a format that
// cannot become a texture.
const Texture2D::PixelFormatInfo* tableRow(PF format) {
    const auto& table = Texture2D::getPixelFormatInfoMap();
    const auto row = table.find(format);
    return row == table.end() ? nullptr : &row->second;
}

// A compressed format is uploaded as it is only when the GPU has it and the texture table
// knows how; otherwise its levels are decoded in software.
bool gpuTakesBlocks(PF format, bool supported) {
    return supported && tableRow(format) != nullptr;
}

// Sides worth decoding: none empty, none above what the GPU takes (once known), and a pixel
// count the decoders' buffers can hold.
bool sidesFit(const char* container, uint64_t width, uint64_t height) {
    // A non-positive maximum from the configuration falls back to MAX_SIDE; with a maximum of
    // 4096, an 8192 x 8192 texture is refused.
    const int maxTextureSize = Configuration::getInstance()->getMaxTextureSize();
    const uint64_t limit = maxTextureSize > 0 ? uint64_t(maxTextureSize) : Image::MAX_SIDE;
    if (width > limit || height > limit || !Image::isWithinSizeLimits(width, height)) {
        log("Image: %s texture of %llu x %llu pixels refused (too large or empty)", container,
            ull(width), ull(height));
        return false;
    }
    return true;
}

// _mipmaps and the level table in initWithBlockTextureFile hold MIPMAP_MAX entries, so any larger
// count is refused before a level is stored.
bool levelCountFits(const char* container, uint64_t count) {
    if (count > uint64_t(Image::MIPMAP_MAX)) {
        log("Image: %s file declares %llu mipmap levels, more than the %d supported", container,
            ull(count), Image::MIPMAP_MAX);
        return false;
    }
    return true;
}

// needed and present are in bytes; level only serves the log line.
bool levelPresent(const char* container, int level, uint64_t needed, uint64_t present) {
    if (needed > present) {
        log("Image: %s level %d needs %llu bytes, the file holds %llu", container, level,
            ull(needed), ull(present));
        return false;
    }
    return true;
}

Buffer copyBytes(const unsigned char* data, size_t length) {
    // Allocates at least one byte, so an empty payload still gives a non-null buffer and null
    // always means the allocation failed.
    Buffer copy(image_decoding::allocatePixels("texture file", std::max<size_t>(length, 1)));
    if (copy && length > 0) {
        memcpy(copy.get(), data, length);
    }
    return copy;
}

// A software-decoded level of width x height x bytesPerPixel, or null with a log line.
using LevelDecoder = std::function<bool(const unsigned char* source, size_t sourceLength,
                                        unsigned char* out, int width, int height)>;

Buffer decodeLevel(const char* container, const LevelDecoder& decode, const unsigned char* source,
                   size_t sourceLength, int width, int height, size_t bytesPerPixel) {
    // The output buffer holds width x height pixels of bytesPerPixel bytes. When the decoder
    // answers false, the buffer is freed and null is returned.
    Buffer out(
        image_decoding::allocatePixels(container, size_t(width) * size_t(height) * bytesPerPixel));
    if (out && !decode(source, sourceLength, out.get(), width, height)) {
        log("Image: %s level of %d x %d pixels could not be decoded", container, width, height);
        out.reset();
    }
    return out;
}

// Binds the 2- or 4-bit choice so that the PVRTC decoder fits the LevelDecoder signature.
LevelDecoder pvrtcDecoder(bool twoBitsPerPixel) {
    return [twoBitsPerPixel](const unsigned char* source, size_t length, unsigned char* out,
                             int width, int height) {
        return pvrtc_decode(source, length, out, width, height, twoBitsPerPixel);
    };
}

// Mipmap sides halve and stop at 1: 5, 2, 1, 1.
int halve(int side) {
    return side > 1 ? side / 2 : 1;
}

}  // namespace

// How a file's levels are decoded when the GPU does not take their blocks.
struct Image::SoftwareDecoding {
    // Used in log lines.
    const char* name;
    LevelDecoder decode;
    // Size of a decoded pixel: 4 for PVRTC and 3 for ETC1, matching the formats
    // getDevicePixelFormat gives.
    size_t bytesPerPixel;
};

// A DDS or KTX file: where its levels start, how they are laid out and decoded.
struct Image::BlockTextureFile {
    // Name used in log lines.
    const char* container;
    const unsigned char* levels;  // the first level's data
    // Every level's offset and size is checked against this length.
    size_t length;                // bytes from there to the end of the file
    int width;
    int height;
    // At least 1, because both readers raise a zero count to 1.
    uint32_t declaredLevels;
    // Bytes that follow each level before the next one: 4 for the KTX size fields, 0 for DDS.
    size_t gapBetweenLevels;
    // NONE for a code the decoders do not know: the levels are then left zero.
    PF gpuFormat;
    bool gpuSupportsFamily;
    // Bytes of one level's blocks, called only when gpuFormat is known.
    std::function<uint64_t(int width, int height)> levelSize;
    LevelDecoder decode;
};

void Image::setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
    // An atomic store, so the loader thread reads either the old value or the new one; only
    // version 2 files use it.
    s_PVRHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

bool Image::refuseTextureFile() {
    // Levels may already be stored when a later one fails, so this clears them before answering
    // false.
    freeBuffers();
    return false;
}

bool Image::addLevel(unsigned char* level, uint64_t size, int width, int height,
                     const SoftwareDecoding* decoding) {
    if (!decoding) {
        // Without decoding, the level points into the caller's copy of the file, and the caller
        // keeps ownership of it.
        _mipmaps[_numberOfMipmaps++] = {level, int(size)};
        return true;
    }
    Buffer decoded = decodeLevel(decoding->name, decoding->decode, level, size_t(size), width,
                                 height, decoding->bytesPerPixel);
    if (!decoded) {
        return false;
    }
    // Marks that the levels own separate decoded buffers instead of pointing into one copy.
    _unpack = true;
    // Decoded length: a 256 x 256 PVRTC level at 4 bytes per pixel gives 262144 bytes.
    const size_t length = size_t(width) * size_t(height) * decoding->bytesPerPixel;
    _mipmaps[_numberOfMipmaps++] = {decoded.release(), int(length)};
    return true;
}

bool Image::initWithPVRData(const unsigned char* data, ssize_t dataLen) {
    // Each reader answers false at once unless its own signature is there: "PVR!" at byte 44 for
    // version 2, the version word at byte 0 for version 3.
    return initWithPVRv2Data(data, dataLen) || initWithPVRv3Data(data, dataLen);
}

bool Image::initWithPVRv2Data(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < ssize_t(kPvrHeaderSize) || memcmp(data + 44, "PVR!", 4) != 0) {
        return false;
    }
    const Configuration* configuration = Configuration::getInstance();
    // In version 2 the height comes before the width.
    const uint32_t height = readLE32(data + 4);
    const uint32_t width = readLE32(data + 8);
    const uint32_t type = readLE32(data + 16) & 0xFF;
    // A GPU without non-power-of-two textures takes only power-of-two sides.
    if (!configuration->supportsNPOT() && (!isPowerOfTwo(width) || !isPowerOfTwo(height))) {
        log("Image: PVR texture of %u x %u pixels needs power-of-two sides on this GPU", width,
            height);
        return false;
    }
    const PF fileFormat = pvr2Format(type);
    if (fileFormat == PF::NONE) {
        log("Image: PVR pixel type 0x%02X is not supported", type);
        return false;
    }
    if (type == kPvr2BGRA8888 && !configuration->supportsBGRA8888()) {
        log("Image: PVR BGRA8888 texture refused: this GPU takes no BGRA8888 textures");
        return false;
    }
    // The table row of the format actually uploaded supplies bpp for formats that are not decoded.
    const PF deviceFormat = getDevicePixelFormat(fileFormat);
    const Texture2D::PixelFormatInfo* row = tableRow(deviceFormat);
    if (row == nullptr) {
        log("Image: PVR pixel type 0x%02X cannot become a texture here", type);
        return false;
    }
    if (!sidesFit("PVR", width, height)) {
        return false;
    }

    // Levels follow one another up to the declared data length, as far as the file goes.
    const size_t payload = size_t(dataLen) - kPvrHeaderSize;
    // The declared data length (offset 20) is capped by the bytes present, so a header that claims
    // more stops at the end of the file.
    const uint64_t available = std::min<uint64_t>(readLE32(data + 20), payload);
    // The whole payload is copied so that levels which are not decoded can point into it.
    Buffer copy = copyBytes(data + kPvrHeaderSize, payload);
    if (!copy) {
        return false;
    }
    // Only PVRTC is decoded here. Other formats keep their file format, since getDevicePixelFormat
    // changes only ETC1 and PVRTC.
    const bool software = isPVRTC(fileFormat) && deviceFormat != fileFormat;
    const bool twoBit = type == kPvr2PVRTC2;
    // Decoded PVRTC is still measured at its compressed rate of 2 or 4 bits. Otherwise the table's
    // bpp applies, which for PVRTC the GPU takes is that of the file format.
    const uint64_t bitsPerPixel = software ? (twoBit ? 2 : 4) : uint64_t(row->bpp);
    // Blocks are 8 x 4 pixels for 2-bit PVRTC and 4 x 4 for 4-bit PVRTC; other formats count
    // single pixels.
    const uint64_t blockWidth = twoBit ? 8 : (type == kPvr2PVRTC4 ? 4 : 1);
    const uint64_t blockHeight = isPVRTC(fileFormat) ? 4 : 1;
    const SoftwareDecoding decoding{"PVRTC", pvrtcDecoder(twoBit), 4};
    uint64_t offset = 0;
    int w = int(width);
    int h = int(height);
    while (offset < available) {
        // Checked before the store, so _mipmaps is never written past its end.
        if (_numberOfMipmaps == MIPMAP_MAX) {
            log("Image: PVR file holds more than %d mipmap levels", MIPMAP_MAX);
            return refuseTextureFile();
        }
        // Every format counts at least 2 x 2 blocks a level.
        const uint64_t across = std::max<uint64_t>(uint64_t(w) / blockWidth, 2);
        const uint64_t down = std::max<uint64_t>(uint64_t(h) / blockHeight, 2);
        // For 16 x 16 PVRTC4: 4 x 4 blocks of 16 pixels at 4 bits give 128 bytes. A 4 x 4 level
        // still counts 2 x 2 blocks, giving 32 bytes. The result is capped by the bytes left.
        const uint64_t size = std::min(across * down * blockWidth * blockHeight * bitsPerPixel / 8,
                                       available - offset);
        // The exact bytes the level needs; because size was capped by the remaining data, a last
        // level cut short is refused here.
        const uint64_t needed = isPVRTC(fileFormat) ? pvrtcDataSize(w, h, twoBit)
                                                    : uint64_t(w) * uint64_t(h) * bitsPerPixel / 8;
        if (!levelPresent("PVR", _numberOfMipmaps, needed, size)) {
            return refuseTextureFile();
        }
        if (!addLevel(copy.get() + offset, size, w, h, software ? &decoding : nullptr)) {
            return refuseTextureFile();
        }
        offset += size;
        w = halve(w);
        h = halve(h);
    }
    // A declared data length of 0, or an empty payload, gives no levels at all.
    if (_numberOfMipmaps == 0) {
        log("Image: PVR file holds no pixel data");
        return refuseTextureFile();
    }
    if (_unpack) {
        // When decoded, level 0's buffer also becomes the image's data and the device format
        // describes it; otherwise the whole copy becomes the data.
        setPixels(_mipmaps[0].address, _mipmaps[0].len, int(width), int(height), deviceFormat);
    } else {
        setPixels(copy.release(), ssize_t(payload), int(width), int(height), deviceFormat);
    }
    _hasPremultipliedAlpha = s_PVRHaveAlphaPremultiplied;
    return true;
}

bool Image::initWithPVRv3Data(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < ssize_t(kPvrHeaderSize) || readLE32(data) != kPvr3Version) {
        return false;
    }
    const Configuration* configuration = Configuration::getInstance();
    const uint32_t flags = readLE32(data + 4);
    const uint64_t code = readLE64(data + 8);
    const uint32_t height = readLE32(data + 24);
    const uint32_t width = readLE32(data + 28);
    const uint32_t levels = readLE32(data + 44);
    // The metadata length at offset 48 is added in 64 bits, so a large value cannot wrap past the
    // end check below.
    const uint64_t dataOffset = kPvrHeaderSize + uint64_t(readLE32(data + 48));

    const bool s3tc = code == kPvr3DXT1 || code == kPvr3DXT3 || code == kPvr3DXT5;
    if (s3tc && !configuration->supportsS3TC()) {
        log("Image: PVR S3TC texture refused: this GPU takes no S3TC textures");
        return false;
    }
    if (code == kPvr3BGRA8888 && !configuration->supportsBGRA8888()) {
        log("Image: PVR BGRA8888 texture refused: this GPU takes no BGRA8888 textures");
        return false;
    }
    const PF fileFormat = pvr3Format(code);
    const PF deviceFormat = getDevicePixelFormat(fileFormat);
    const Texture2D::PixelFormatInfo* row = tableRow(deviceFormat);
    if (fileFormat == PF::NONE || row == nullptr) {
        log("Image: PVR pixel format 0x%016llX is not supported", ull(code));
        return false;
    }
    if (!sidesFit("PVR", width, height) || !levelCountFits("PVR", levels)) {
        return false;
    }
    if (levels == 0) {
        log("Image: PVR file declares no mipmap levels");
        return false;
    }
    // Refused before the subtraction below, which would otherwise go below zero.
    if (dataOffset > uint64_t(dataLen)) {
        log("Image: PVR metadata of %llu bytes runs past the end of the file",
            ull(dataOffset - kPvrHeaderSize));
        return false;
    }

    const size_t payload = size_t(dataLen) - size_t(dataOffset);
    Buffer copy = copyBytes(data + dataOffset, payload);
    if (!copy) {
        return false;
    }
    const bool pvrtc = isPVRTC(fileFormat);
    const bool twoBit = isTwoBitPVRTC(fileFormat);
    const bool etc = fileFormat == PF::ETC;
    // True only for ETC1 or PVRTC without GPU support, which is why the decoding below chooses
    // only between those two.
    const bool software = deviceFormat != fileFormat;
    const SoftwareDecoding decoding = etc ? SoftwareDecoding{"ETC1", etc1_decode, 3}
                                          : SoftwareDecoding{"PVRTC", pvrtcDecoder(twoBit), 4};
    uint64_t offset = 0;
    int w = int(width);
    int h = int(height);
    for (uint32_t i = 0; i < levels; ++i) {
        // Size of an uncompressed level from the table's bits per pixel: 100 x 50 at 16 bits gives
        // 10000 bytes.
        uint64_t size = uint64_t(w) * uint64_t(h) * uint64_t(row->bpp) / 8;
        if (pvrtc) {
            size = pvrtcDataSize(w, h, twoBit);
        } else if (etc) {
            size = etc1DataSize(w, h);
        }
        // Each level is checked before offset advances, so offset never exceeds payload and this
        // subtraction cannot wrap.
        if (!levelPresent("PVR", int(i), size, payload - offset)) {
            return refuseTextureFile();
        }
        if (!addLevel(copy.get() + offset, size, w, h, software ? &decoding : nullptr)) {
            return refuseTextureFile();
        }
        offset += size;
        w = halve(w);
        h = halve(h);
    }
    if (_unpack) {
        setPixels(_mipmaps[0].address, _mipmaps[0].len, int(width), int(height), deviceFormat);
    } else {
        setPixels(copy.release(), ssize_t(payload), int(width), int(height), deviceFormat);
    }
    // The flag can only set premultiplied alpha; when it is clear, the image keeps its earlier
    // value.
    if (flags & kPvr3PremultipliedFlag) {
        _hasPremultipliedAlpha = true;
    }
    return true;
}

bool Image::initWithETCData(const unsigned char* data, ssize_t dataLen) {
    if (!image_decoding::isPkmHeader(data, dataLen)) {
        log("Image: not a PKM file");
        return false;
    }
    // Sides are read big-endian from offsets 12 and 14.
    const int width = readBE16(data + 12);
    const int height = readBE16(data + 14);
    if (!sidesFit("PKM", uint64_t(width), uint64_t(height))) {
        return false;
    }
    // PKM data always goes through the software decoder into RGB888.
    if (Configuration::getInstance()->supportsETC()) {
        log("Image: PKM files are only decoded in software, and this GPU reports ETC1 support");
        return false;
    }
    const size_t payload = size_t(dataLen) - kPkmHeaderSize;
    if (!levelPresent("PKM", 0, etc1DataSize(width, height), payload)) {
        return false;
    }
    // Decoded at 3 bytes per pixel; the decoder gets the whole payload after the header.
    Buffer pixels =
        decodeLevel("ETC1", etc1_decode, data + kPkmHeaderSize, payload, width, height, 3);
    if (!pixels) {
        return false;
    }
    setPixels(pixels.release(), ssize_t(width) * height * 3, width, height, PF::RGB888);
    return true;
}

bool Image::initWithS3TCData(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < ssize_t(kDdsHeaderSize)) {
        log("Image: DDS file of %zd bytes is shorter than its %zu-byte header", dataLen,
            kDdsHeaderSize);
        return false;
    }
    // In DDS the height comes first (offset 12), then the width (16). The mipmap count at offset
    // 28 is raised to at least 1.
    const uint32_t height = readLE32(data + 12);
    const uint32_t width = readLE32(data + 16);
    const uint32_t levels = std::max<uint32_t>(readLE32(data + 28), 1);
    if (!sidesFit("DDS", width, height) || !levelCountFits("DDS", levels)) {
        return false;
    }
    BlockTextureFile file{"DDS",
                          data + kDdsHeaderSize,
                          size_t(dataLen) - kDdsHeaderSize,
                          int(width),
                          int(height),
                          levels,
                          0,
                          PF::NONE,
                          Configuration::getInstance()->supportsS3TC(),
                          nullptr,
                          nullptr};
    // The DDS format code lies at offset 84. flag stays DXT1 for an unknown code, but the size and
    // decode functions are then never called, because gpuFormat stays NONE.
    const unsigned char* code = data + 84;
    S3TCDecodeFlag flag = S3TCDecodeFlag::DXT1;
    if (memcmp(code, "DXT1", 4) == 0) {
        file.gpuFormat = PF::S3TC_DXT1;
    } else if (memcmp(code, "DXT3", 4) == 0) {
        file.gpuFormat = PF::S3TC_DXT3;
        flag = S3TCDecodeFlag::DXT3;
    } else if (memcmp(code, "DXT5", 4) == 0) {
        file.gpuFormat = PF::S3TC_DXT5;
        flag = S3TCDecodeFlag::DXT5;
    } else {
        log("Image: DDS four-character code 0x%08X is none of DXT1, DXT3, DXT5: its pixels stay "
            "empty",
            readLE32(code));
    }
    file.levelSize = [flag](int w, int h) { return s3tcLevelSize(w, h, flag); };
    file.decode = [flag](const unsigned char* source, size_t length, unsigned char* out, int w,
                         int h) { return s3tc_decode(source, length, out, w, h, flag); };
    return initWithBlockTextureFile(file);
}

bool Image::initWithATITCData(const unsigned char* data, ssize_t dataLen) {
    // The first level starts after the 64-byte header, the key-value bytes (length at offset 60)
    // and that level's size field: 32 key-value bytes put it at 100. A file too short to read the
    // length still needs 68 bytes, so the check below refuses it.
    const uint64_t firstLevel =
        dataLen >= ssize_t(kKtxHeaderSize)
            ? kKtxHeaderSize + uint64_t(readLE32(data + 60)) + kKtxLevelSizeField
            : kKtxHeaderSize + kKtxLevelSizeField;
    if (uint64_t(dataLen) < firstLevel) {
        log("Image: KTX file of %zd bytes is shorter than its header and key-value data", dataLen);
        return false;
    }
    // KTX fields: internal format at 28, width at 36, height at 40, mipmap count at 56 (raised to
    // at least 1).
    const uint32_t internalFormat = readLE32(data + 28);
    const uint32_t width = readLE32(data + 36);
    const uint32_t height = readLE32(data + 40);
    const uint32_t levels = std::max<uint32_t>(readLE32(data + 56), 1);
    if (!sidesFit("KTX", width, height) || !levelCountFits("KTX", levels)) {
        return false;
    }
    BlockTextureFile file{"KTX",
                          data + firstLevel,
                          size_t(uint64_t(dataLen) - firstLevel),
                          int(width),
                          int(height),
                          levels,
                          kKtxLevelSizeField,
                          PF::NONE,
                          Configuration::getInstance()->supportsATITC(),
                          nullptr,
                          nullptr};
    ATITCDecodeFlag flag = ATITCDecodeFlag::ATC_RGB;
    if (internalFormat == kGLAtcRGB) {
        file.gpuFormat = PF::ATC_RGB;
    } else if (internalFormat == kGLAtcExplicitAlpha) {
        file.gpuFormat = PF::ATC_EXPLICIT_ALPHA;
        flag = ATITCDecodeFlag::ATC_EXPLICIT_ALPHA;
    } else if (internalFormat == kGLAtcInterpolatedAlpha) {
        file.gpuFormat = PF::ATC_INTERPOLATED_ALPHA;
        flag = ATITCDecodeFlag::ATC_INTERPOLATED_ALPHA;
    } else {
        log("Image: KTX internal format 0x%04X is not an ATITC format: its pixels stay empty",
            internalFormat);
    }
    file.levelSize = [flag](int w, int h) { return atitcLevelSize(w, h, flag); };
    file.decode = [flag](const unsigned char* source, size_t length, unsigned char* out, int w,
                         int h) { return atitc_decode(source, length, out, w, h, flag); };
    return initWithBlockTextureFile(file);
}

bool Image::initWithBlockTextureFile(const BlockTextureFile& file) {
    // The levels: sides halving from the top level, at most the declared count, and none after
    // a 1 x 1 level. A known format must have every level's blocks in the file.
    struct Level {
        int width, height;
        uint64_t source, size;
    };
    Level levels[MIPMAP_MAX];
    int count = 0;
    uint64_t source = 0;
    uint64_t decodedBytes = 0;
    const bool known = file.gpuFormat != PF::NONE;
    // For 8 x 4 with 5 declared levels, the loop gives 8 x 4, 4 x 2, 2 x 1 and 1 x 1, then stops,
    // so count is 4.
    for (int w = file.width, h = file.height; count < int(file.declaredLevels);
         w = halve(w), h = halve(h)) {
        const uint64_t size = known ? file.levelSize(w, h) : 0;
        // source + size is the level's end measured from file.levels; it must lie within
        // file.length.
        if (known && !levelPresent(file.container, count, source + size, file.length)) {
            return false;
        }
        levels[count++] = {w, h, source, size};
        // For KTX, the gap skips the size field that comes before the next level.
        source += size + file.gapBetweenLevels;
        // RGBA8888 bytes of every level together: 8 x 4 gives 128 + 32 + 8 + 4 = 172.
        decodedBytes += uint64_t(w) * uint64_t(h) * 4;
        if (w == 1 && h == 1) {
            break;
        }
    }

    if (known && gpuTakesBlocks(file.gpuFormat, file.gpuSupportsFamily)) {
        // The GPU path copies everything from the first level on, and each level points into that
        // copy at its source offset.
        Buffer copy = copyBytes(file.levels, file.length);
        if (!copy) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            _mipmaps[i] = {copy.get() + levels[i].source, int(levels[i].size)};
        }
        _numberOfMipmaps = count;
        setPixels(copy.release(), ssize_t(file.length), file.width, file.height, file.gpuFormat);
        return true;
    }

    // Decoded into one zeroed buffer, level after level, so that unknown codes and partial
    // blocks at the edges leave zero pixels. The buffer holds every level, so the pixel cap
    // of a single image applies to all of them together: a header alone asks for it.
    if (decodedBytes / 4 > MAX_PIXELS) {
        log("Image: %s texture of %d x %d pixels with %d levels refused (%llu pixels in all, "
            "more than %llu)",
            file.container, file.width, file.height, count, ull(decodedBytes / 4), ull(MAX_PIXELS));
        return false;
    }
    // calloc zeroes the buffer, so pixels the decoder does not write stay zero.
    Buffer pixels(static_cast<unsigned char*>(calloc(size_t(decodedBytes), 1)));
    if (!pixels) {
        log("Image: no memory for the %llu bytes of a %s texture", ull(decodedBytes),
            file.container);
        return false;
    }
    uint64_t destination = 0;
    for (int i = 0; i < count; ++i) {
        const Level& level = levels[i];
        unsigned char* out = pixels.get() + destination;
        if (known) {
            // Each decoder gets the bytes from its level's start to the end of the file.
            file.decode(file.levels + level.source, size_t(file.length - level.source), out,
                        level.width, level.height);
        }
        // Output levels are packed one after another at 4 bytes per pixel, so destination ends at
        // decodedBytes.
        const uint64_t length = uint64_t(level.width) * uint64_t(level.height) * 4;
        _mipmaps[i] = {out, int(length)};
        destination += length;
    }
    _numberOfMipmaps = count;
    // The image's data is the whole buffer of every level, described as RGBA8888.
    setPixels(pixels.release(), ssize_t(decodedBytes), file.width, file.height, PF::RGBA8888);
    return true;
}

}  // namespace kite
