#pragma once

#include <GLES2/gl2.h>
#include <sys/types.h>

#include <cstdint>
#include <map>

#include "kite/base/Ref.h"

namespace kite {

class Texture2D : public Ref {
public:
    // Values are fixed: images, texture files and settings name formats by number.
    enum class PixelFormat : int32_t {
        NONE = -1,
        AUTO = 0,
        BGRA8888 = 1,
        RGBA8888 = 2,
        RGB888 = 3,
        RGB565 = 4,
        A8 = 5,
        I8 = 6,
        AI88 = 7,
        RGBA4444 = 8,
        RGB5A1 = 9,
        PVRTC4 = 10,
        PVRTC4A = 11,
        PVRTC2 = 12,
        PVRTC2A = 13,
        ETC = 14,
        S3TC_DXT1 = 15,
        S3TC_DXT3 = 16,
        S3TC_DXT5 = 17,
        ATC_RGB = 18,
        ATC_EXPLICIT_ALPHA = 19,
        ATC_INTERPOLATED_ALPHA = 20,
    };

    // How a format uploads. Compressed rows have no GL format or type (GL_NONE).
    struct PixelFormatInfo {
        GLenum internalFormat;
        GLenum format;
        GLenum type;
        int bpp;
        bool compressed;
        bool alpha;
    };
    using PixelFormatInfoMap = std::map<PixelFormat, PixelFormatInfo>;

    // Formats without an entry cannot become textures (they are decoded in software first).
    static const PixelFormatInfoMap& getPixelFormatInfoMap();

    // Converts I8, AI88, RGB888 or RGBA8888 pixels into a new malloc'd buffer in the target
    // format and answers the target. Answers the source format with *outData = data when
    // there is nothing to do: the target is the source or AUTO, the source is another
    // format, or the pair has no conversion.
    static PixelFormat convertDataToFormat(const unsigned char* data, ssize_t dataLen,
                                           PixelFormat originFormat, PixelFormat format,
                                           unsigned char** outData, ssize_t* outDataLen);

    // The format images are converted to when they become textures; AUTO keeps theirs.
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();
};

}  // namespace kite
