/*
 * Decodes image files and byte buffers into pixel buffers that an Image owns. Raw or inflated
 * bytes go through detectFormat, which picks a decoder by the leading signature; anything
 * unrecognised is tried as TGA. PNG, JPEG, TIFF and WebP are decoded here through their libraries,
 * which read from memory. PVR, ETC, S3TC and ATITC data go to their own init methods. The PNG,
 * JPEG, TIFF and WebP paths check dimensions with pixelBytes, allocate with allocatePixels and
 * hand the buffer to setPixels, and the Image owns it until freeBuffers releases it. PNG and JPEG
 * errors come back by long jumps, so their state lives in structs whose destructors clean up.
 */
#include "kite/platform/Image.h"

#include <jpeglib.h>
// jpeglib.h must come first: jerror.h relies on its types.
#include <jerror.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kite/base/Log.h"
#include "kite/base/ZipUtils.h"
#include "kite/platform/ByteOrder.h"
#include "kite/platform/FileUtils.h"
#include "kite/platform/ImageDecoding.h"
#include "kite/platform/ImageTGA.h"

namespace kite {

namespace {

using PixelFormat = Texture2D::PixelFormat;
using image_decoding::allocatePixels;
using image_decoding::pixelBytes;

// Each pixel as one little-endian word (R in the low byte, A in the high one): red and blue
// are multiplied together in their own 16-bit lanes, then green, so the loop vectorises.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "RGBA words are read little-endian");

// c = c * (a + 1) >> 8 for the colour bytes of RGBA8888 pixels.
void premultiplyPixels(unsigned char* data, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) {
        uint32_t v;
        memcpy(&v, data + i * 4, 4);
        // Adding 1 keeps full alpha exact: with A = 255 the factor is 256, and c * 256 >> 8 gives
        // c back, while A = 0 gives c >> 8 = 0.
        const uint32_t alpha = (v >> 24) + 1;
        // Each colour lane is 16 bits wide and the largest product, 255 * 256, is 65280, so no
        // lane carries into the next. For R = 200 and A = 128: 200 * 129 = 25800, and 25800 >> 8 =
        // 100.
        const uint32_t redBlue = ((v & 0x00FF00FFu) * alpha >> 8) & 0x00FF00FFu;
        // Green sits 8 bits up, so after the multiply and the shift it lands back in its own byte:
        // G = 100 and A = 128 give 12900, whose green byte is 50.
        const uint32_t green = ((v & 0x0000FF00u) * alpha >> 8) & 0x0000FF00u;
        v = (v & 0xFF000000u) | redBlue | green;
        memcpy(data + i * 4, &v, 4);
    }
}

// Requires more than the eight signature bytes before comparing them.
bool isPng(const unsigned char* data, ssize_t len) {
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return len > 8 && memcmp(data, signature, sizeof(signature)) == 0;
}

bool isJpg(const unsigned char* data, ssize_t len) {
    return len > 4 && data[0] == 0xFF && data[1] == 0xD8;
}

// Accepts either byte order: "II" followed by 42 stored little-endian, or "MM" followed by 42
// stored big-endian.
bool isTiff(const unsigned char* data, ssize_t len) {
    return len > 4 && ((memcmp(data, "II", 2) == 0 && data[2] == 42 && data[3] == 0) ||
                       (memcmp(data, "MM", 2) == 0 && data[2] == 0 && data[3] == 42));
}

bool isWebp(const unsigned char* data, ssize_t len) {
    return len > 12 && memcmp(data, "RIFF", 4) == 0 && memcmp(data + 8, "WEBP", 4) == 0;
}

// Matches either the tag at byte 44 or the 32-bit little-endian value at the start; 52 bytes are
// needed before either is read.
bool isPvr(const unsigned char* data, ssize_t len) {
    return len >= 52 && (memcmp(data + 44, "PVR!", 4) == 0 || readLE32(data) == 0x03525650);
}

bool isS3tc(const unsigned char* data, ssize_t len) {
    return len >= 4 && memcmp(data, "DDS", 3) == 0;
}

bool isAtitc(const unsigned char* data, ssize_t len) {
    return len >= 4 && memcmp(data + 1, "KTX", 3) == 0;
}

// The first matching check wins. Nothing here tests for TGA, so TGA data gets UNKNOWN.
Image::Format detectFormat(const unsigned char* data, ssize_t len) {
    if (isPng(data, len)) {
        return Image::Format::PNG;
    }
    if (isJpg(data, len)) {
        return Image::Format::JPG;
    }
    if (isTiff(data, len)) {
        return Image::Format::TIFF;
    }
    if (isWebp(data, len)) {
        return Image::Format::WEBP;
    }
    if (isPvr(data, len)) {
        return Image::Format::PVR;
    }
    if (image_decoding::isPkmHeader(data, len)) {
        return Image::Format::ETC;
    }
    if (isS3tc(data, len)) {
        return Image::Format::S3TC;
    }
    if (isAtitc(data, len)) {
        return Image::Format::ATITC;
    }
    return Image::Format::UNKNOWN;
}

// PNG ------------------------------------------------------------------------------------

struct MemorySource {
    const unsigned char* data;
    size_t size;
    // Read position. It stays within 0..size because the readers advance it only by what remains
    // and tiffSeekProc refuses positions past the end, so size - offset never wraps.
    size_t offset;
};

void pngReaderCallback(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // A request for more than remains raises a libpng error, which ends in pngErrorCallback's long
    // jump, so memcpy never reads past the buffer.
    if (length > source->size - source->offset) {
        png_error(png, "pngReaderCallback failed");
    }
    memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

void pngErrorCallback(png_structp png, png_const_charp message) {
    log("Image: PNG decoding failed: %s", message);
    // Jumps back to the setjmp in readPng; libpng expects its error callback not to return.
    png_longjmp(png, 1);
}

// Warnings are dropped.
void pngWarningCallback(png_structp, png_const_charp) {}

// Everything a PNG decode allocates, freed whichever way the decode ends.
struct PngDecode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    MemorySource source{};
    unsigned char* pixels = nullptr;
    size_t length = 0;
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::NONE;

    // Runs on every exit from initWithPngData, including after readPng fails by long jump, because
    // the PngDecode lives in that frame; pixels already handed to the Image are nulled first, so
    // they are not freed here.
    ~PngDecode() {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        free(pixels);
    }
};

// libpng reports errors by a long jump back here, so this frame holds nothing with a
// destructor and keeps all its state in *d, which lives in the caller's frame.
bool readPng(PngDecode* d) {
    // Nonzero when pngErrorCallback jumps back; any buffer already in d->pixels is then freed by
    // the PngDecode destructor.
    if (setjmp(png_jmpbuf(d->png))) {
        return false;
    }
    png_set_read_fn(d->png, &d->source, pngReaderCallback);
    png_read_info(d->png, d->info);

    const png_byte colorType = png_get_color_type(d->png, d->info);
    const png_byte bitDepth = png_get_bit_depth(d->png, d->info);
    // Together these requests turn every input into 8-bit samples: palette to RGB, 1-, 2- and
    // 4-bit grey to 8 bits, tRNS transparency to an alpha channel, and 16-bit samples stripped to
    // 8.
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(d->png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(d->png);
    }
    if (png_get_valid(d->png, d->info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(d->png);
    }
    if (bitDepth == 16) {
        png_set_strip_16(d->png);
    }
    if (bitDepth < 8) {
        png_set_packing(d->png);
    }
    // Adam7-interlaced images need 7 passes and others need 1; each pass merges its pixels into
    // the rows already in the buffer.
    const int passes = png_set_interlace_handling(d->png);
    png_read_update_info(d->png, d->info);

    // Read again after png_read_update_info, so it reflects the expansions: a palette image with
    // tRNS now reports RGB_ALPHA.
    switch (png_get_color_type(d->png, d->info)) {
        case PNG_COLOR_TYPE_GRAY:
            d->format = PixelFormat::I8;
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            d->format = PixelFormat::AI88;
            break;
        case PNG_COLOR_TYPE_RGB:
            d->format = PixelFormat::RGB888;
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            d->format = PixelFormat::RGBA8888;
            break;
        default:
            log("Image: PNG colour type %d is not supported", png_get_color_type(d->png, d->info));
            return false;
    }
    const png_uint_32 width = png_get_image_width(d->png, d->info);
    const png_uint_32 height = png_get_image_height(d->png, d->info);
    const size_t rowBytes = png_get_rowbytes(d->png, d->info);
    const size_t channels = png_get_channels(d->png, d->info);
    d->length = pixelBytes("PNG", width, height, channels);
    if (d->length == 0) {
        return false;
    }
    // Keeps the buffer of width * height * channels bytes large enough for height rows of rowBytes
    // each.
    if (rowBytes != size_t{width} * channels) {
        log("Image: PNG rows of %zu bytes do not hold %u pixels of 8-bit samples", rowBytes, width);
        return false;
    }
    d->width = static_cast<int>(width);
    d->height = static_cast<int>(height);
    d->pixels = allocatePixels("PNG", d->length);
    if (d->pixels == nullptr) {
        return false;
    }
    // Row by row, so that each finished row is premultiplied while it is still in the cache.
    const bool premultiply = d->format == PixelFormat::RGBA8888;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_bytep row = d->pixels + y * rowBytes;
            png_read_row(d->png, row, nullptr);
            // Premultiplying only on the last pass scales each pixel once; rows from earlier
            // passes are handed back through png_read_row and would otherwise be scaled again.
            if (premultiply && pass == passes - 1) {
                premultiplyPixels(row, width);
            }
        }
    }
    // Reads the chunks that follow the image data; an error there still jumps back and fails the
    // decode.
    png_read_end(d->png, nullptr);
    return true;
}

// JPEG -----------------------------------------------------------------------------------

struct JpegError {
    // The manager must stay the first member: the library holds a pointer to it, and jpegErrorExit
    // casts that pointer back to the whole JpegError to reach jump.
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void jpegErrorExit(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, message);
    log("Image: JPEG decoding failed: %s", message);
    // Jumps to the setjmp in readJpeg; the library expects error_exit not to return.
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// The library pads a truncated file with grey and only warns; a cut-off file is an error here.
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    // Negative levels are warnings. Any other message, warning or trace, is dropped without being
    // logged.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        cinfo->err->error_exit(cinfo);
    }
}

struct JpegDecode {
    jpeg_decompress_struct cinfo{};
    JpegError error{};
    unsigned char* pixels = nullptr;
    size_t length = 0;
    PixelFormat format = PixelFormat::NONE;

    // Runs on every exit from initWithJpgData, including after a long jump out of the library.
    ~JpegDecode() {
        jpeg_destroy_decompress(&cinfo);
        free(pixels);
    }
};

// As with PNG: errors jump back here, so all state lives in *d.
bool readJpeg(JpegDecode* d, const unsigned char* data, size_t len) {
    d->cinfo.err = jpeg_std_error(&d->error.manager);
    d->error.manager.error_exit = jpegErrorExit;
    d->error.manager.emit_message = jpegEmitMessage;
    // Armed after the error manager is installed, so a failure in jpeg_create_decompress or any
    // later call lands here.
    if (setjmp(d->error.jump)) {
        return false;
    }
    jpeg_create_decompress(&d->cinfo);
    jpeg_mem_src(&d->cinfo, data, static_cast<unsigned long>(len));
    jpeg_read_header(&d->cinfo, TRUE);

    // Grey-scale files decode to one byte a pixel; all others are asked for RGB, three bytes a
    // pixel.
    if (d->cinfo.jpeg_color_space == JCS_GRAYSCALE) {
        d->format = PixelFormat::I8;
        d->cinfo.out_color_space = JCS_GRAYSCALE;
    } else {
        d->format = PixelFormat::RGB888;
        d->cinfo.out_color_space = JCS_RGB;
    }
    // Refuse huge headers before the library allocates its own buffers for them.
    if (pixelBytes("JPEG", d->cinfo.image_width, d->cinfo.image_height, 1) == 0) {
        return false;
    }
    // jpeg_start_decompress fills in output_width, output_height and output_components, so
    // rowBytes and length are computed after it.
    jpeg_start_decompress(&d->cinfo);
    const size_t rowBytes = size_t{d->cinfo.output_width} * d->cinfo.output_components;
    d->length = pixelBytes("JPEG", d->cinfo.output_width, d->cinfo.output_height,
                           d->cinfo.output_components);
    if (d->length == 0) {
        return false;
    }
    d->pixels = allocatePixels("JPEG", d->length);
    if (d->pixels == nullptr) {
        return false;
    }
    // Reads one scanline per call, and the library advances output_scanline, so row n lands at n *
    // rowBytes.
    while (d->cinfo.output_scanline < d->cinfo.output_height) {
        JSAMPROW row = d->pixels + d->cinfo.output_scanline * rowBytes;
        jpeg_read_scanlines(&d->cinfo, &row, 1);
    }
    return true;
}

// TIFF -----------------------------------------------------------------------------------

tmsize_t tiffReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* source = static_cast<MemorySource*>(handle);
    // Negative sizes and reads longer than what remains return 0 rather than a partial read.
    if (size < 0 || static_cast<size_t>(size) > source->size - source->offset) {
        return 0;
    }
    memcpy(buffer, source->data + source->offset, static_cast<size_t>(size));
    source->offset += static_cast<size_t>(size);
    return size;
}

// The data is only read: writes report 0 bytes written.
tmsize_t tiffWriteProc(thandle_t, void*, tmsize_t) {
    return 0;
}

// Seeks like lseek over the bytes; a position outside them fails and leaves the offset.
toff_t tiffSeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* source = static_cast<MemorySource*>(handle);
    int64_t base = 0;
    // SEEK_SET, and any other whence value, counts from 0.
    if (whence == SEEK_CUR) {
        base = static_cast<int64_t>(source->offset);
    } else if (whence == SEEK_END) {
        base = static_cast<int64_t>(source->size);
    }
    // With size 100 and offset 40, SEEK_CUR by -10 (the unsigned offset cast back to a signed
    // 64-bit value) lands on 30. SEEK_END by 0 lands on 100, the end itself, which is allowed.
    // SEEK_END by 1 gives 101, which fails with -1 and leaves the offset at 40.
    int64_t target = 0;
    if (__builtin_add_overflow(base, static_cast<int64_t>(offset), &target) || target < 0 ||
        static_cast<uint64_t>(target) > source->size) {
        return static_cast<toff_t>(-1);
    }
    source->offset = static_cast<size_t>(target);
    return static_cast<toff_t>(target);
}

int tiffCloseProc(thandle_t) {
    return 0;
}

toff_t tiffSizeProc(thandle_t handle) {
    return static_cast<MemorySource*>(handle)->size;
}

// Reports that no mapping was made, so the library reads through tiffReadProc instead.
int tiffMapProc(thandle_t, void**, toff_t*) {
    return 0;
}

void tiffUnmapProc(thandle_t, void*, toff_t) {}

int tiffErrorHandler(TIFF*, void*, const char* module, const char* format, va_list args) {
    char message[512];
    // Longer messages are cut to the buffer by vsnprintf.
    vsnprintf(message, sizeof(message), format, args);
    log("Image: TIFF decoding failed: %s: %s", module ? module : "libtiff", message);
    return 1;
}

int tiffWarningHandler(TIFF*, void*, const char*, const char*, va_list) {
    // Warnings are dropped.
    return 1;
}

struct TiffHandle {
    TIFF* tiff = nullptr;
    // Once the TIFF is open, closes it on every return path of initWithTiffData.
    ~TiffHandle() {
        if (tiff != nullptr) {
            TIFFClose(tiff);
        }
    }
};

}  // namespace

namespace image_decoding {

size_t pixelBytes(const char* format, uint64_t width, uint64_t height, uint64_t bytesPerPixel) {
    // A zero, too wide or too tall side, or too many pixels, yields 0, which callers read as
    // refusal. An accepted image never has a size of 0, because both sides must be positive.
    if (!Image::isWithinSizeLimits(width, height)) {
        log("Image: %s image of %llu x %llu pixels refused (too large or empty)", format,
            static_cast<unsigned long long>(width), static_cast<unsigned long long>(height));
        return 0;
    }
    // For example, 640 x 480 at 4 bytes a pixel gives 1228800.
    return static_cast<size_t>(width * height * bytesPerPixel);
}

unsigned char* allocatePixels(const char* format, size_t bytes) {
    // Returns null after logging when allocation fails. The buffer comes from malloc because
    // freeBuffers releases it with free.
    auto* pixels = static_cast<unsigned char*>(malloc(bytes));
    if (pixels == nullptr) {
        log("Image: no memory for the %zu bytes of a %s image", bytes, format);
    }
    return pixels;
}

bool isPkmHeader(const unsigned char* data, ssize_t len) {
    // Needs 16 header bytes, the tag, and the two bytes after the tag equal to 0; four big-endian
    // 16-bit sizes follow.
    if (len < 16 || memcmp(data, "PKM 10", 6) != 0 || readBE16(data + 6) != 0) {
        return false;
    }
    const int extendedWidth = readBE16(data + 8);
    const int extendedHeight = readBE16(data + 10);
    const int width = readBE16(data + 12);
    const int height = readBE16(data + 14);
    // Each padded size must be at least the real one and exceed it by less than 4. A width of 13
    // passes with a padded width of 13, 14, 15 or 16 and fails with 17 or 12.
    return extendedWidth >= width && extendedWidth - width < 4 && extendedHeight >= height &&
           extendedHeight - height < 4;
}

}  // namespace image_decoding

bool Image::isWithinSizeLimits(uint64_t width, uint64_t height) {
    // A zero on either side fails the first tests, so no empty image passes.
    return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE &&
           width * height <= MAX_PIXELS;
}

Image::Image() = default;

Image::~Image() {
    freeBuffers();
}

void Image::freeBuffers() {
    // With _unpack set, each mipmap level owns its own buffer and _data is not freed separately;
    // otherwise _data is the only buffer.
    if (_unpack) {
        for (int i = 0; i < _numberOfMipmaps; ++i) {
            free(_mipmaps[i].address);
        }
    } else {
        free(_data);
    }
    // Resetting every field means a second call, or a later init, frees nothing twice; the
    // destructor relies on this too.
    _data = nullptr;
    _dataLen = 0;
    _unpack = false;
    for (auto& level : _mipmaps) {
        level = MipmapInfo{};
    }
    _numberOfMipmaps = 0;
}

void Image::setPixels(unsigned char* data, ssize_t dataLen, int width, int height,
                      PixelFormat format) {
    // Takes ownership of data, which must come from malloc. The previous _data is not freed here,
    // so callers release the old buffers first, as initWithImageData and initWithRawData do.
    _data = data;
    _dataLen = dataLen;
    _width = width;
    _height = height;
    _renderFormat = format;
}

bool Image::initWithImageFile(const std::string& path) {
    // Resolves the path through FileUtils first; initWithImageFileThreadSafe skips that step and
    // needs a full path.
    return initWithFileData(FileUtils::getInstance()->fullPathForFilename(path));
}

bool Image::initWithImageFileThreadSafe(const std::string& fullPath) {
    return initWithFileData(fullPath);
}

bool Image::initWithFileData(const std::string& fullPath) {
    _filePath = fullPath;
    // A size of 0 or less skips this check and leaves the verdict to the read below; only a known
    // size above MAX_FILE_BYTES is refused before reading.
    const long fileBytes = FileUtils::getInstance()->getFileSize(fullPath);
    if (fileBytes > 0 && static_cast<uint64_t>(fileBytes) > MAX_FILE_BYTES) {
        log("Image: \"%s\" is %ld bytes, more than the %llu of any image it can decode; not read",
            fullPath.c_str(), fileBytes, static_cast<unsigned long long>(MAX_FILE_BYTES));
        return false;
    }
    const Data data = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (data.isNull()) {
        log("Image: \"%s\" is missing or empty", fullPath.c_str());
        return false;
    }
    return initWithImageData(data.getBytes(), data.getSize());
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen) {
    if (data == nullptr || dataLen <= 0) {
        log("Image: no image data to decode");
        return false;
    }
    // Once the input is known to be non-empty, the previous pixels are released before decoding,
    // so a failed decode leaves the Image empty.
    freeBuffers();
    unsigned char* inflated = nullptr;
    ssize_t inflatedLen = 0;
    // KTZ and gzip wrappers are inflated into a new buffer and the result decoded; any other bytes
    // are decoded as they are.
    if (ZipUtils::isKTZBuffer(data, dataLen)) {
        inflatedLen = ZipUtils::inflateKTZBuffer(data, dataLen, &inflated);
    } else if (ZipUtils::isGZipBuffer(data, dataLen)) {
        // The const_cast is there because inflateMemory takes a non-const pointer.
        inflatedLen = ZipUtils::inflateMemory(const_cast<unsigned char*>(data), dataLen, &inflated);
    } else {
        return decode(data, dataLen);
    }
    // A failed inflation may still have allocated a buffer, so it is freed here too.
    if (inflated == nullptr || inflatedLen <= 0) {
        free(inflated);
        log("Image: the compressed image data could not be inflated");
        return false;
    }
    const bool decoded = decode(inflated, inflatedLen);
    // The inflated copy is freed once decode returns, whether it succeeded or failed.
    free(inflated);
    return decoded;
}

bool Image::decode(const unsigned char* data, ssize_t dataLen) {
    // Set before dispatch, so a failed decode still reports the detected format; the TGA path
    // replaces UNKNOWN with TGA on success.
    _fileType = detectFormat(data, dataLen);
    switch (_fileType) {
        case Format::PNG:
            return initWithPngData(data, dataLen);
        case Format::JPG:
            return initWithJpgData(data, dataLen);
        case Format::TIFF:
            return initWithTiffData(data, dataLen);
        case Format::WEBP:
            return initWithWebpData(data, dataLen);
        case Format::PVR:
            return initWithPVRData(data, dataLen);
        case Format::ETC:
            return initWithETCData(data, dataLen);
        case Format::S3TC:
            return initWithS3TCData(data, dataLen);
        case Format::ATITC:
            return initWithATITCData(data, dataLen);
        default: {
            // TGA has no signature, so tgaLoadBuffer is tried on anything unrecognised, and only a
            // load with status TGA_OK is converted.
            const std::unique_ptr<sImageTGA> tga = tgaLoadBuffer(data, dataLen);
            return tga != nullptr && tga->status == TGA_OK && initWithTGAData(tga.get());
        }
    }
}

bool Image::initWithPngData(const unsigned char* data, ssize_t dataLen) {
    // Checked again here, so a direct call on other bytes is refused before libpng is set up.
    if (dataLen < 8 || png_sig_cmp(data, 0, 8) != 0) {
        log("Image: not a PNG file");
        return false;
    }
    PngDecode d;
    d.source = MemorySource{data, static_cast<size_t>(dataLen), 0};
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngErrorCallback,
                                   pngWarningCallback);
    // A null info also covers a failed png_create_read_struct; the destructor frees whichever of
    // the two was made.
    d.info = d.png ? png_create_info_struct(d.png) : nullptr;
    if (d.info == nullptr) {
        log("Image: cannot set up the PNG decoder");
        return false;
    }
    if (!readPng(&d)) {
        return false;
    }
    setPixels(d.pixels, static_cast<ssize_t>(d.length), d.width, d.height, d.format);
    // Nulled so that the PngDecode destructor does not free the buffer the Image now owns.
    d.pixels = nullptr;
    // readPng premultiplied RGBA rows as they came.
    _hasPremultipliedAlpha = _renderFormat == PixelFormat::RGBA8888;
    return true;
}

bool Image::initWithJpgData(const unsigned char* data, ssize_t dataLen) {
    JpegDecode d;
    if (!readJpeg(&d, data, static_cast<size_t>(dataLen))) {
        return false;
    }
    setPixels(d.pixels, static_cast<ssize_t>(d.length), static_cast<int>(d.cinfo.output_width),
              static_cast<int>(d.cinfo.output_height), d.format);
    // As with PNG, nulled so the JpegDecode destructor leaves the Image's buffer alone.
    d.pixels = nullptr;
    _hasPremultipliedAlpha = false;
    return true;
}

bool Image::initWithTiffData(const unsigned char* data, ssize_t dataLen) {
    MemorySource source{data, static_cast<size_t>(dataLen), 0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) {
        log("Image: cannot set up the TIFF decoder");
        return false;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffErrorHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffWarningHandler, nullptr);
    TiffHandle handle;
    handle.tiff =
        TIFFClientOpenExt("file.tif", "r", &source, tiffReadProc, tiffWriteProc, tiffSeekProc,
                          tiffCloseProc, tiffSizeProc, tiffMapProc, tiffUnmapProc, options);
    TIFFOpenOptionsFree(options);
    if (handle.tiff == nullptr) {
        return false;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    // If either tag is missing, its size stays 0, which pixelBytes refuses.
    TIFFGetField(handle.tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(handle.tiff, TIFFTAG_IMAGELENGTH, &height);
    const size_t length = pixelBytes("TIFF", width, height, 4);
    if (length == 0) {
        return false;
    }
    // The raster is written top row first, like the other decoders' output, and the final argument
    // of the read stops at the first error rather than filling in the rest.
    unsigned char* pixels = allocatePixels("TIFF", length);
    if (pixels == nullptr) {
        return false;
    }
    // The raster is one 32-bit word a pixel holding R, G, B, A from the low byte up, which
    // on this little-endian machine is RGBA8888 byte order, with alpha already associated.
    if (!TIFFReadRGBAImageOriented(handle.tiff, width, height, reinterpret_cast<uint32_t*>(pixels),
                                   ORIENTATION_TOPLEFT, 1)) {
        log("Image: the TIFF raster could not be read");
        free(pixels);
        return false;
    }
    setPixels(pixels, static_cast<ssize_t>(length), static_cast<int>(width),
              static_cast<int>(height), PixelFormat::RGBA8888);
    _hasPremultipliedAlpha = true;
    return true;
}

bool Image::initWithWebpData(const unsigned char* data, ssize_t dataLen) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        log("Image: cannot set up the WebP decoder");
        return false;
    }
    const size_t size = static_cast<size_t>(dataLen);
    // Reads the width and height from the header without decoding any pixels.
    const VP8StatusCode featureStatus = WebPGetFeatures(data, size, &config.input);
    if (featureStatus != VP8_STATUS_OK) {
        log("Image: WebP header refused (status %d)", featureStatus);
        return false;
    }
    const int width = config.input.width;
    const int height = config.input.height;
    const size_t length =
        pixelBytes("WebP", static_cast<uint64_t>(width), static_cast<uint64_t>(height), 4);
    if (length == 0) {
        return false;
    }
    unsigned char* pixels = allocatePixels("WebP", length);
    if (pixels == nullptr) {
        return false;
    }
    config.output.colorspace = MODE_RGBA;
    // Decodes straight into pixels. With is_external_memory set, WebPFreeDecBuffer leaves that
    // buffer alone, so it is freed only on the failure path below.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels;
    // Rows are packed tightly at 4 bytes a pixel with no padding, matching length.
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = length;
    const VP8StatusCode decodeStatus = WebPDecode(data, size, &config);
    WebPFreeDecBuffer(&config.output);
    if (decodeStatus != VP8_STATUS_OK) {
        log("Image: WebP decoding failed (status %d)", decodeStatus);
        free(pixels);
        return false;
    }
    setPixels(pixels, static_cast<ssize_t>(length), width, height, PixelFormat::RGBA8888);
    _hasPremultipliedAlpha = false;
    return true;
}

bool Image::initWithTGAData(sImageTGA* tgaData) {
    PixelFormat format = PixelFormat::NONE;
    // Type 3 accepts only 8-bit pixels, read as I8. Other types are chosen by depth alone, and any
    // other depth is refused.
    if (tgaData->type == 3) {
        format = tgaData->pixelDepth == 8 ? PixelFormat::I8 : PixelFormat::NONE;
    } else if (tgaData->pixelDepth == 32) {
        format = PixelFormat::RGBA8888;
    } else if (tgaData->pixelDepth == 24) {
        format = PixelFormat::RGB888;
    } else if (tgaData->pixelDepth == 16) {
        format = PixelFormat::RGB5A1;
    }
    if (format == PixelFormat::NONE) {
        log("Image: TGA pixels of %u bits are not supported", tgaData->pixelDepth);
        return false;
    }
    // For example, 100 x 50 at 24 bits gives 100 * 50 * 3 = 15000 bytes.
    const ssize_t length = ssize_t{tgaData->width} * tgaData->height * (tgaData->pixelDepth / 8);
    setPixels(tgaData->imageData, length, tgaData->width, tgaData->height, format);
    // The Image now owns imageData; clearing it leaves the TGA record without that buffer.
    tgaData->imageData = nullptr;
    _fileType = Format::TGA;
    _hasPremultipliedAlpha = false;
    return true;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                            int /*bitsPerComponent*/, bool preMulti) {
    if (data == nullptr || width <= 0 || height <= 0) {
        log("Image: raw image of %d x %d pixels refused", width, height);
        return false;
    }
    // Always 4 bytes a pixel: bitsPerComponent is ignored and the data is taken as RGBA8888, so 2
    // x 3 pixels need 24 bytes.
    const size_t length =
        pixelBytes("raw", static_cast<uint64_t>(width), static_cast<uint64_t>(height), 4);
    if (length == 0) {
        return false;
    }
    // Longer input is accepted, and only the first length bytes are copied.
    if (dataLen < 0 || static_cast<size_t>(dataLen) < length) {
        log("Image: raw image of %d x %d pixels needs %zu bytes, got %zd", width, height, length,
            dataLen);
        return false;
    }
    // Validation comes first, so a refused call keeps the previous image; after this point an
    // allocation failure leaves the Image empty.
    freeBuffers();
    unsigned char* pixels = allocatePixels("raw", length);
    if (pixels == nullptr) {
        return false;
    }
    memcpy(pixels, data, length);
    setPixels(pixels, static_cast<ssize_t>(length), width, height, PixelFormat::RGBA8888);
    _hasPremultipliedAlpha = preMulti;
    return true;
}

bool Image::isCompressed() const {
    // A format absent from the table counts as not compressed.
    const auto& table = Texture2D::getPixelFormatInfoMap();
    const auto row = table.find(_renderFormat);
    return row != table.end() && row->second.compressed;
}

void Image::premultipliedAlpha() {
    // Treats the buffer as RGBA8888 at 4 bytes a pixel. An empty or negative length premultiplies
    // nothing, but the flag is still set.
    premultiplyPixels(_data, _dataLen > 0 ? static_cast<size_t>(_dataLen) / 4 : 0);
    _hasPremultipliedAlpha = true;
}

}  // namespace kite
