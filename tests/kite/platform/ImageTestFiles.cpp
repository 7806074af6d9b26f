/*
 * Builds encoded test images in memory with the reference libraries, and decodes files back
 * through those same libraries for comparison. It covers libpng, libjpeg through JpegWriter,
 * libtiff, libwebp and zlib, plus a hand-written TGA encoder. Every error from a library while
 * making or reading a reference aborts the process through stopTest, because the error callbacks
 * run inside C library frames that no exception may cross. libtiff works on named files, so TIFF
 * writing and reading go through a temporary file that is removed afterwards. Data moves between
 * helpers as Bytes, or as Pixels carrying width, height and channel count.
 */
#include "tests/kite/platform/ImageTestFiles.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/support/JpegWriter.h"

namespace kite_test {

// The same arguments always give the same bytes. For example, with seed 0, i = 7 gives 7 * 37 + 13
// = 272, stored as 16.
Bytes makePattern(int width, int height, int channels, unsigned seed) {
    Bytes out(size_t(width) * height * channels);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<unsigned char>((i * 37 + seed * 101 + (i / 7) * 13) & 0xFF);
    }
    return out;
}

// PNG ------------------------------------------------------------------------------------

namespace {

// libpng's write callback: the io pointer is the Bytes passed to png_set_write_fn, and each call
// appends to it.
void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The test files are well formed; a library error here is a broken test, so stop at once
// (no exception may cross the C libraries' frames).
[[noreturn]] void stopTest(const char* library, const char* message) {
    fprintf(stderr, "%s failed while making a test file: %s\n", library, message);
    abort();
}

// libpng requires its error handler not to return; stopTest aborts instead.
void pngFail(png_structp, png_const_charp message) {
    stopTest("libpng", message);
}

// Most significant byte first, as PNG chunk fields and the KTZ length use.
void appendBE32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>(v >> shift));
    }
}

}  // namespace

Bytes writePng(const PngShape& shape) {
    Bytes out;
    // No warning handler is given; only errors go to pngFail.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendToBytes, nullptr);
    // Header, palette and transparency must all be set before png_write_info writes them.
    png_set_IHDR(png, info, shape.width, shape.height, shape.bitDepth, shape.colorType,
                 shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Groups palette bytes in threes as RGB entries; trailing bytes short of a full entry are
    // dropped.
    for (size_t i = 0; i + 2 < shape.palette.size(); i += 3) {
        palette.push_back({shape.palette[i], shape.palette[i + 1], shape.palette[i + 2]});
    }
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    png_color_16 transparentColour{};
    if (!shape.transparency.empty()) {
        if (shape.colorType == PNG_COLOR_TYPE_PALETTE) {
            // For a palette image, the values are alpha for the first entries in turn.
            png_set_tRNS(png, info, shape.transparency.data(),
                         static_cast<int>(shape.transparency.size()), nullptr);
        } else {
            // Otherwise the first value is the grey or red key, and missing green and blue keys
            // default to 0.
            transparentColour.gray = shape.transparency[0];
            transparentColour.red = shape.transparency[0];
            transparentColour.green = shape.transparency.size() > 1 ? shape.transparency[1] : 0;
            transparentColour.blue = shape.transparency.size() > 2 ? shape.transparency[2] : 0;
            png_set_tRNS(png, info, nullptr, 0, &transparentColour);
        }
    }
    png_write_info(png, info);
    if (shape.bitDepth == 16) {
        png_set_swap(png);  // rows hold 16-bit samples in host order
    }
    // rows must hold exactly height equal rows of packed samples.
    const size_t rowBytes = shape.rows.size() / shape.height;
    std::vector<png_bytep> rows;
    for (int y = 0; y < shape.height; ++y) {
        rows.push_back(const_cast<png_bytep>(shape.rows.data() + y * rowBytes));
    }
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Frames a chunk as big-endian length, type, payload and a CRC that covers type and payload but
// not the length.
Bytes pngChunk(const char type[4], const Bytes& payload) {
    Bytes out;
    appendBE32(out, static_cast<uint32_t>(payload.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), payload.begin(), payload.end());
    out.insert(out.end(), body.begin(), body.end());
    appendBE32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    return out;
}

Bytes pngWithHeader(uint32_t width, uint32_t height) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    appendBE32(ihdr, width);
    appendBE32(ihdr, height);
    // Declares 8-bit RGBA with default compression, filter and no interlacing.
    ihdr.insert(ihdr.end(), {8, PNG_COLOR_TYPE_RGB_ALPHA, 0, 0, 0});
    const Bytes chunk = pngChunk("IHDR", ihdr);
    out.insert(out.end(), chunk.begin(), chunk.end());
    // One row's worth of zlib data: far less than any real size needs.
    Bytes compressed(64);
    uLongf compressedSize = compressed.size();
    // Five zero bytes: a filter byte plus one RGBA pixel, a full row only for width 1.
    const Bytes row(5, 0);
    // 64 bytes are ample for the compressed stream of five zero bytes.
    compress(compressed.data(), &compressedSize, row.data(), row.size());
    compressed.resize(compressedSize);
    const Bytes data = pngChunk("IDAT", compressed);
    out.insert(out.end(), data.begin(), data.end());
    const Bytes end = pngChunk("IEND", {});
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

Pixels decodePngWithLibrary(const Bytes& file, uint32_t format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        stopTest("libpng", image.message);
    }
    // The output format is set after the header is read, so libpng converts to it on finish.
    image.format = format;
    Pixels out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.channels = static_cast<int>(PNG_IMAGE_PIXEL_CHANNELS(format));
    out.data.resize(PNG_IMAGE_SIZE(image));
    // Row stride 0 asks for tightly packed rows, matching the PNG_IMAGE_SIZE buffer.
    if (!png_image_finish_read(&image, nullptr, out.data.data(), 0, nullptr)) {
        stopTest("libpng", image.message);
    }
    return out;
}

// JPEG -----------------------------------------------------------------------------------

namespace {

void jpegFail(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, message);
    stopTest("libjpeg", message);
}

}  // namespace

Bytes writeJpeg(const Pixels& pixels, int quality) {
    return writeJpegFile(pixels.data.data(), pixels.width, pixels.height, pixels.channels, quality);
}

Pixels decodeJpegWithLibrary(const Bytes& file) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    // Set after jpeg_std_error, so a fatal libjpeg error aborts the test instead of exiting.
    error.error_exit = jpegFail;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), file.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    Pixels out;
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.channels = cinfo.output_components;
    const size_t rowBytes = size_t(out.width) * out.channels;
    out.data.resize(rowBytes * out.height);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Each scanline is read straight into its slot in out.data, one row per call.
        JSAMPROW row = out.data.data() + cinfo.output_scanline * rowBytes;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

// TIFF -----------------------------------------------------------------------------------

namespace {

// A temporary file that libtiff can open by name; removed when it goes.
struct TempFile {
    std::string path;
    TempFile() {
        char name[] = "/tmp/kite-image-test-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) {
            stopTest("mkstemp", name);
        }
        close(fd);
        path = name;
    }
    ~TempFile() { unlink(path.c_str()); }
};

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

Bytes writeTiff(const Pixels& pixels) {
    TempFile file;
    TIFF* tiff = TIFFOpen(file.path.c_str(), "w");
    if (tiff == nullptr) {
        stopTest("libtiff", "TIFFOpen");
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(pixels.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(pixels.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, pixels.channels);
    // Interleaved samples, 8 bits each; 3 or more channels are RGB, fewer are min-is-black grey.
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 pixels.channels >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // Two rows per strip gives multiple strips, e.g. 15 for 30 rows, which the malformed-file
    // tests patch.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2);
    if (pixels.channels == 4 || pixels.channels == 2) {
        // The fourth channel of RGBA, or the second of grey-alpha, is written as unassociated
        // alpha.
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    const size_t rowBytes = size_t(pixels.width) * pixels.channels;
    for (int y = 0; y < pixels.height; ++y) {
        TIFFWriteScanline(tiff, const_cast<unsigned char*>(pixels.data.data() + y * rowBytes),
                          uint32_t(y), 0);
    }
    TIFFClose(tiff);
    // TIFFClose must come first so everything is on disk before the file is read back.
    return readFile(file.path);
}

Pixels decodeTiffWithLibrary(const Bytes& bytes) {
    // The inner scope closes the stream, flushing the bytes, before libtiff opens the file.
    TempFile file;
    {
        std::ofstream out(file.path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    TIFF* tiff = TIFFOpen(file.path.c_str(), "r");
    if (tiff == nullptr) {
        stopTest("libtiff", "TIFFOpen");
    }
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    std::vector<uint32_t> raster(size_t(width) * height);
    // Top-left orientation gives rows top to bottom; the final 1 makes libtiff stop on error
    // instead of returning partial pixels.
    const int ok =
        TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 1);
    TIFFClose(tiff);
    if (!ok) {
        stopTest("libtiff", "TIFFReadRGBAImageOriented");
    }
    Pixels out{int(width), int(height), 4, {}};
    for (uint32_t word : raster) {
        // Each packed raster word is split into R, G, B, A bytes with libtiff's accessor macros.
        out.data.insert(out.data.end(), {static_cast<unsigned char>(TIFFGetR(word)),
                                         static_cast<unsigned char>(TIFFGetG(word)),
                                         static_cast<unsigned char>(TIFFGetB(word)),
                                         static_cast<unsigned char>(TIFFGetA(word))});
    }
    return out;
}

// WebP -----------------------------------------------------------------------------------

namespace {

Bytes takeWebp(uint8_t* buffer, size_t size) {
    // The encoders return size 0 on failure.
    if (size == 0) {
        stopTest("libwebp", "encoding");
    }
    Bytes out(buffer, buffer + size);
    // The library's buffer is copied, then freed with WebPFree, since libwebp allocated it.
    WebPFree(buffer);
    return out;
}

}  // namespace

Bytes writeWebpLossless(const Pixels& rgba) {
    uint8_t* buffer = nullptr;
    // Rows are tightly packed: stride width * 4.
    const size_t size =
        WebPEncodeLosslessRGBA(rgba.data.data(), rgba.width, rgba.height, rgba.width * 4, &buffer);
    return takeWebp(buffer, size);
}

Bytes writeWebpLossy(const Pixels& rgba, float quality) {
    uint8_t* buffer = nullptr;
    const size_t size =
        WebPEncodeRGBA(rgba.data.data(), rgba.width, rgba.height, rgba.width * 4, quality, &buffer);
    return takeWebp(buffer, size);
}

Pixels decodeWebpWithLibrary(const Bytes& file) {
    Pixels out;
    uint8_t* decoded = WebPDecodeRGBA(file.data(), file.size(), &out.width, &out.height);
    if (decoded == nullptr) {
        stopTest("libwebp", "WebPDecodeRGBA");
    }
    out.channels = 4;
    // The decoded buffer is width * height * 4 bytes of RGBA.
    out.data.assign(decoded, decoded + size_t(out.width) * out.height * 4);
    WebPFree(decoded);
    return out;
}

// TGA ------------------------------------------------------------------------------------

namespace {

void appendLE16(Bytes& out, int v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

// Repeat packets for runs of equal pixels, raw packets for the rest; packets stop at row ends.
void appendRle(Bytes& out, const Bytes& pixels, int width, size_t bpp) {
    const size_t count = pixels.size() / bpp;
    auto same = [&](size_t a, size_t b) {
        return memcmp(&pixels[a * bpp], &pixels[b * bpp], bpp) == 0;
    };
    size_t i = 0;
    while (i < count) {
        // First pixel index of the next row: packets never span rows.
        const size_t rowEnd = (i / width + 1) * width;
        size_t run = 1;
        while (i + run < rowEnd && run < 128 && same(i, i + run)) {
            ++run;
        }
        if (run > 1) {
            out.push_back(static_cast<unsigned char>(0x80 | (run - 1)));
            out.insert(out.end(), &pixels[i * bpp], &pixels[i * bpp] + bpp);
        } else {
            // Extends the raw packet while each pixel differs from the one before it.
            while (i + run < rowEnd && run < 128 && !same(i + run - 1, i + run)) {
                ++run;
            }
            out.push_back(static_cast<unsigned char>(run - 1));
            out.insert(out.end(), &pixels[i * bpp], &pixels[(i + run) * bpp]);
        }
        i += run;
    }
}

}  // namespace

// Writes the 18-byte TGA header, then the id, the colour map and the pixels; all 16-bit fields are
// little-endian.
Bytes writeTga(const TgaSpec& shape) {
    Bytes out;
    out.push_back(static_cast<unsigned char>(shape.id.size()));
    out.push_back(shape.colorMap.empty() ? 0 : 1);
    out.push_back(shape.type);
    appendLE16(out, 0);
    // The colour map starts at index 0, with one entry per 3 bytes, 24 bits each.
    appendLE16(out, static_cast<int>(shape.colorMap.size() / 3));
    out.push_back(shape.colorMap.empty() ? 0 : 24);
    appendLE16(out, 0);
    appendLE16(out, 0);
    appendLE16(out, shape.width);
    appendLE16(out, shape.height);
    out.push_back(shape.depth);
    // Alpha bits in the descriptor: 8 for 32-bit pixels, 1 for 16-bit, otherwise 0. Bit 0x20 marks
    // a top-left origin.
    const unsigned char alphaBits = shape.depth == 32 ? 8 : shape.depth == 16 ? 1 : 0;
    out.push_back(static_cast<unsigned char>(alphaBits | (shape.topOrigin ? 0x20 : 0)));
    out.insert(out.end(), shape.id.begin(), shape.id.end());
    out.insert(out.end(), shape.colorMap.begin(), shape.colorMap.end());
    // Type 10 pixels are run-length encoded; every other type is copied raw.
    if (shape.type == 10) {
        appendRle(out, shape.pixels, shape.width, shape.depth / 8);
    } else {
        out.insert(out.end(), shape.pixels.begin(), shape.pixels.end());
    }
    return out;
}

// Compressed wrappers ------------------------------------------------------------------

Bytes gzipped(const Bytes& bytes) {
    z_stream stream{};
    // Window bits 15 + 16 asks zlib for a gzip header and trailer instead of a zlib one.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // A single Z_FINISH call must finish the stream, so the buffer has room beyond the deflate
    // bound.
    Bytes out(deflateBound(&stream, bytes.size()) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
        stopTest("zlib", "deflate");
    }
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Bytes ktzWrapped(const Bytes& bytes) {
    // The 12-byte header is followed by the big-endian uncompressed length at offsets 12 to 15,
    // then a zlib stream.
    Bytes out = {'K', 'T', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    appendBE32(out, static_cast<uint32_t>(bytes.size()));
    // compress sets size to the real compressed length, and only that many bytes are appended.
    uLongf size = compressBound(bytes.size());
    Bytes payload(size);
    compress(payload.data(), &size, bytes.data(), bytes.size());
    out.insert(out.end(), payload.begin(), payload.begin() + static_cast<long>(size));
    return out;
}

}  // namespace kite_test
