#pragma once

#include <GLES2/gl2.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>

#include "kite/base/Ref.h"
#include "kite/base/RefPtr.h"
#include "kite/math/Size.h"

namespace kite {

class GLProgram;
class Image;

// One level of a texture: its bytes and their length.
struct MipmapInfo {
    unsigned char* address = nullptr;
    int len = 0;
};

// One GL texture made from decoded pixels. GL thread only.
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

    Texture2D();
    ~Texture2D() override;

    virtual std::string getDescription() const;

    // Creates the GL texture (replacing any earlier one) from the levels, largest first, in
    // a format of the table. False, with no GL texture left, when a level fails to upload.
    bool initWithMipmaps(const MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat,
                         int pixelsWide, int pixelsHigh);
    // Converts the image to the default alpha pixel format and uploads it.
    bool initWithImage(Image* image);
    // Converts the image to the format (NONE or AUTO: its own) and uploads it. Refuses
    // images larger than the GPU's maximum texture size, which is 0 until the GPU facts are
    // gathered.
    bool initWithImage(Image* image, PixelFormat format);

    // Linear filtering (nearest-mipmap linear with mipmaps); already on from construction.
    void setAntiAliasTexParameters();

    // Bits per pixel of the texture's format, or of the given one; 0 for AUTO, NONE and
    // formats outside the table.
    unsigned int getBitsPerPixelForFormat() const;
    unsigned int getBitsPerPixelForFormat(PixelFormat format) const;

    PixelFormat getPixelFormat() const { return _pixelFormat; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    GLuint getName() const { return _name; }
    float getMaxS() const { return _maxS; }
    float getMaxT() const { return _maxT; }
    // In points: the size in pixels over the director's content scale factor.
    Size getContentSize() const;
    const Size& getContentSizeInPixels() const { return _contentSize; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool hasMipmaps() const { return _hasMipmaps; }

    // The texture's own program, "ShaderPositionTexture" once uploaded; retained.
    GLProgram* getGLProgram() const { return _shaderProgram; }
    void setGLProgram(GLProgram* program);

private:
    void releaseGLTexture();

    PixelFormat _pixelFormat = PixelFormat::AUTO;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    GLuint _name = 0;
    float _maxS = 0.0f;
    float _maxT = 0.0f;
    Size _contentSize;
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    RefPtr<GLProgram> _shaderProgram;
    bool _antialiasEnabled = true;
};

}  // namespace kite
