#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace kite {
namespace image_decoding {

// What the decoders of kite::Image share.

// Bytes of a width x height image, or 0 (with a log line) when a side is empty or too large.
// Computed in 64 bits so that no header can make the product wrap.
size_t pixelBytes(const char* format, uint64_t width, uint64_t height, uint64_t bytesPerPixel);

// malloc, with a log line when it fails.
unsigned char* allocatePixels(const char* format, size_t bytes);

// A PKM header: "PKM 10", format 0, and extended sides at most 3 above the original ones.
bool isPkmHeader(const unsigned char* data, ssize_t len);

}  // namespace image_decoding
}  // namespace kite
