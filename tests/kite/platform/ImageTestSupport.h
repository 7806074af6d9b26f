/*
 * Helpers shared by the image tests: decode turns file bytes into an Image owned by a pointer that
 * calls release instead of delete, pixelsOf copies its data out, and premultiplied builds expected
 * RGBA for readers that premultiply.
 */
#pragma once

#include <memory>

#include "kite/platform/Image.h"
#include "tests/kite/platform/ImageTestFiles.h"
#include "tests/support/LogCapture.h"

namespace kite_test {

struct ReleaseRef {
    void operator()(kite::Ref* ref) const { ref->release(); }
};
using ImagePtr = std::unique_ptr<kite::Image, ReleaseRef>;

inline ImagePtr decode(const Bytes& file) {
    ImagePtr image(new kite::Image());
    image->initWithImageData(file.data(), static_cast<ssize_t>(file.size()));
    return image;
}

inline Bytes pixelsOf(const kite::Image& image) {
    return Bytes(image.getData(), image.getData() + image.getDataLen());
}

// c * (a + 1) >> 8 on every colour byte of RGBA data.
inline Bytes premultiplied(Bytes rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            // With a = 255 the colour is unchanged (c * 256 >> 8 = c); with a = 0 it becomes 0.
            rgba[i + c] = static_cast<unsigned char>(rgba[i + c] * (rgba[i + 3] + 1u) >> 8);
        }
    }
    return rgba;
}

}  // namespace kite_test
