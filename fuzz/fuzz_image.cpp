// Feeds arbitrary bytes to the image decoders through the engine's own entry point, so that
// format detection and every decoder behind it see the input as a file would give it.

#include <cstddef>
#include <cstdint>

#include "kite/platform/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* image = new kite::Image();
    if (image->initWithImageData(data, static_cast<ssize_t>(size))) {
        // Touch every byte the image claims, its mipmap levels included, so that a wrong
        // length shows up under ASan.
        volatile unsigned char sink = 0;
        for (ssize_t i = 0; i < image->getDataLen(); ++i) {
            sink = sink ^ image->getData()[i];
        }
        for (int level = 0; level < image->getNumberOfMipmaps(); ++level) {
            const kite::_MipmapInfo& mipmap = image->getMipmaps()[level];
            for (int i = 0; i < mipmap.len; ++i) {
                sink = sink ^ mipmap.address[i];
            }
        }
    }
    image->release();
    return 0;
}
