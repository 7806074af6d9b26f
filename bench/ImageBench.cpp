// Decoding a 2048 x 2048 PNG and JPEG through kite::Image, side by side with calling libpng
// and libjpeg-turbo directly on the same bytes: the difference is the engine's overhead.

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "kite/platform/Image.h"
#include "tests/support/JpegWriter.h"

namespace {

using kite_test::writeJpegFile;

// Side of both test pictures; each benchmark counts kSide * kSide pixels a decode as its items.
constexpr int kSide = 2048;

using Bytes = std::vector<unsigned char>;

// A smooth picture with some texture, so that both codecs do realistic work.
Bytes picture(int channels) {
    // channels bytes a pixel, row by row: 2048 * 2048 * 4 = 16 MiB for the RGBA picture.
    Bytes pixels(size_t(kSide) * kSide * channels);
    unsigned noise = 12345;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // One linear congruential step a pixel; its top four bits, noise >> 28, add 0 to 15 to
            // every channel as texture.
            noise = noise * 1103515245u + 12345u;
            unsigned char* p = &pixels[(size_t(y) * kSide + x) * channels];
            for (int c = 0; c < channels; ++c) {
                // Channels are offset by c * 70 on gradients over x / 8 and y / 16, the sum
                // wrapping modulo 256.
                p[c] = static_cast<unsigned char>((x / 8 + y / 16 + c * 70 + (noise >> 28)) & 0xFF);
            }
        }
    }
    return pixels;
}

const Bytes& pngFile() {
    // Encoded once, on first use, and shared by both PNG benchmarks, so encoding is never timed.
    static const Bytes file = [] {
        const Bytes pixels = picture(4);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = kSide;
        image.height = kSide;
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        // With a null buffer the call only reports the needed size; the second call writes the
        // file and leaves its true length in size.
        png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
        Bytes out(size);
        png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
        out.resize(size);
        return out;
    }();
    return file;
}

const Bytes& jpegFile() {
    // Encoded once from the three-channel picture and kept for both JPEG benchmarks.
    static const Bytes file = writeJpegFile(picture(3).data(), kSide, kSide, 3, 90);
    return file;
}

void decodeWithImage(benchmark::State& state, const Bytes& file) {
    for (auto _ : state) {
        auto* image = new kite::Image();
        // A fresh Image each iteration, so allocation and release count in the engine's figure.
        benchmark::DoNotOptimize(image->initWithImageData(file.data(), ssize_t(file.size())));
        benchmark::DoNotOptimize(image->getData());
        image->release();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_ImagePng(benchmark::State& state) {
    decodeWithImage(state, pngFile());
}
void BM_ImageJpeg(benchmark::State& state) {
    decodeWithImage(state, jpegFile());
}

// Read cursor over the in-memory PNG for libpng's custom read callback.
struct PngSource {
    const unsigned char* data;
    size_t offset;
};

// Copies the next length bytes from the cursor and moves it on, as libpng asks for the bytes in
// order.
void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// libpng directly, the same way a careful caller would: memory source, 8-bit RGBA rows.
void BM_LibpngDirect(benchmark::State& state) {
    const Bytes& file = pngFile();
    for (auto _ : state) {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        PngSource source{file.data(), 0};
        png_set_read_fn(png, &source, readFromMemory);
        png_read_info(png, info);
        // No transforms are set, so rows keep the file's 8-bit RGBA: 2048 * 4 = 8192 bytes a row.
        png_read_update_info(png, info);
        const size_t rowBytes = png_get_rowbytes(png, info);
        auto* pixels = static_cast<unsigned char*>(malloc(rowBytes * kSide));
        std::vector<png_bytep> rows(kSide);
        for (int y = 0; y < kSide; ++y) {
            rows[y] = pixels + y * rowBytes;
        }
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        benchmark::DoNotOptimize(pixels);
        free(pixels);
        png_destroy_read_struct(&png, &info, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_LibjpegDirect(benchmark::State& state) {
    const Bytes& file = jpegFile();
    for (auto _ : state) {
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr error{};
        cinfo.err = jpeg_std_error(&error);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, file.data(), file.size());
        // TRUE asks for an image, not a tables-only stream.
        jpeg_read_header(&cinfo, TRUE);
        // RGB output gives 2048 * 3 = 6144 bytes a row, the layout of the encoded picture.
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        const size_t rowBytes = size_t(cinfo.output_width) * cinfo.output_components;
        auto* pixels = static_cast<unsigned char*>(malloc(rowBytes * cinfo.output_height));
        while (cinfo.output_scanline < cinfo.output_height) {
            // One scanline a call, written straight into its place in the buffer.
            JSAMPROW row = pixels + cinfo.output_scanline * rowBytes;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        benchmark::DoNotOptimize(pixels);
        free(pixels);
        jpeg_destroy_decompress(&cinfo);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// Each direct decoder sits next to its engine counterpart, in milliseconds to suit whole-image
// decodes.
BENCHMARK(BM_LibpngDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImagePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageJpeg)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
