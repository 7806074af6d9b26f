/*
 * Encodes packed 8-bit pixel rows as a JPEG in memory. It uses libjpeg's memory destination,
 * copies the finished buffer into a vector and frees libjpeg's allocation. The error handler is
 * replaced before any other call, so every libjpeg error prints its message and aborts instead of
 * returning to the caller.
 */
#include "tests/support/JpegWriter.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

// After <cstdio>: jpeglib.h uses FILE and size_t without including their headers.
#include <jpeglib.h>

namespace kite_test {
namespace {

// No exception may cross libjpeg's frames, and error_exit must not return.
[[noreturn]] void stopOnError(j_common_ptr cinfo) {
    // format_message turns the pending error code into text in this buffer, which JMSG_LENGTH_MAX
    // makes large enough.
    char message[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, message);
    std::fprintf(stderr, "libjpeg failed while making a test file: %s\n", message);
    std::abort();
}

}  // namespace

std::vector<unsigned char> writeJpegFile(const unsigned char* pixels, int width, int height,
                                         int channels, int quality) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    // This is set after jpeg_std_error fills in the defaults and before jpeg_create_compress, so
    // errors during creation also reach stopOnError.
    error.error_exit = stopOnError;
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = channels;
    // Any channel count other than 1 is declared as RGB; input_components must match the actual
    // row layout.
    cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantization tables to baseline values.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Row n starts n * width * channels bytes in: with width 4 and 3 channels, row 2 starts at
        // byte 24. The const_cast exists only because JSAMPROW is non-const.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + cinfo.next_scanline * rowBytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The size is final only after jpeg_finish_compress has flushed the output.
    std::vector<unsigned char> out(buffer, buffer + size);
    // jpeg_mem_dest allocates its buffer with malloc, so std::free releases it.
    std::free(buffer);
    return out;
}

}  // namespace kite_test
