#include "kite/renderer/Texture2D.h"

#include <GLES2/gl2ext.h>

namespace kite {

const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap() {
    using PF = PixelFormat;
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

}  // namespace kite
