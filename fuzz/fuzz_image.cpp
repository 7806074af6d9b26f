// Feeds arbitrary bytes to the image decoders through the engine's own entry point, so that
// format detection and every decoder behind it see the input as a file would give it.

#include <cstddef>
#include <cstdint>

#include "kite/platform/Image.h"

namespace {

// A valid image may be a gigabyte of pixels; reading it whole would be reported as a hang.
constexpr size_t kSamplesPerRange = 4096;

// Touches a bounded sample of the bytes, the last one always, so that a length the buffer
// does not have shows up under ASan.
void touch(const unsigned char* bytes, size_t length) {
    if (length == 0) {
        return;
    }
    volatile unsigned char sink = 0;
    const size_t step = length / kSamplesPerRange + 1;
    for (size_t i = 0; i < length; i += step) {
        sink = sink ^ bytes[i];
    }
    sink = sink ^ bytes[length - 1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* image = new kite::Image();
    if (image->initWithImageData(data, static_cast<ssize_t>(size))) {
        touch(image->getData(), static_cast<size_t>(image->getDataLen()));
        for (int level = 0; level < image->getNumberOfMipmaps(); ++level) {
            const kite::MipmapInfo& mipmap = image->getMipmaps()[level];
            touch(mipmap.address, static_cast<size_t>(mipmap.len));
        }
    }
    image->release();
    return 0;
}
