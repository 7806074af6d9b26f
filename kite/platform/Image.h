#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "kite/base/Ref.h"
#include "kite/renderer/Texture2D.h"

namespace kite {

struct sImageTGA;

// The decoded pixels of an image file, ready for Texture2D. Rows run top row first.
class Image : public Ref {
public:
    // Values are fixed; 10 stands for anything unrecognised.
    enum class Format : int32_t {
        JPG = 0,
        PNG = 1,
        TIFF = 2,
        WEBP = 3,
        PVR = 4,
        ETC = 5,
        S3TC = 6,
        ATITC = 7,
        TGA = 8,
        UNKNOWN = 10,
    };

    static constexpr int MIPMAP_MAX = 16;
    // Decoders refuse, before allocating anything, images with an empty side, a side above
    // MAX_SIDE (no GPU takes more) or more than MAX_PIXELS pixels (1 GiB of RGBA).
    static constexpr uint64_t MAX_SIDE = 32768;
    static constexpr uint64_t MAX_PIXELS = uint64_t{1} << 28;
    static bool isWithinSizeLimits(uint64_t width, uint64_t height);
    // The widest pixels a decoder reads: four 16-bit samples (PNG, TIFF).
    static constexpr uint64_t MAX_BYTES_PER_PIXEL = 8;
    // Room for what a file holds besides its pixels: headers, chunk framing, metadata.
    static constexpr uint64_t MAX_FILE_OVERHEAD = uint64_t{64} << 20;
    // An image file larger than the decoders could accept is refused before it is read.
    static constexpr uint64_t MAX_FILE_BYTES = MAX_PIXELS * MAX_BYTES_PER_PIXEL + MAX_FILE_OVERHEAD;

    Image();
    ~Image() override;

    // Resolves the name through the file utilities, then decodes the file's bytes.
    bool initWithImageFile(const std::string& path);
    // For the texture loader thread: the caller passes a full path, so that no path cache
    // is touched.
    bool initWithImageFileThreadSafe(const std::string& fullPath);
    // Unwraps gzip or KTZ data, recognises the format by its signature and decodes it.
    bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    // Copies width x height RGBA8888 pixels; bitsPerComponent is not used.
    bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                         int bitsPerComponent, bool preMulti = false);

    unsigned char* getData() const { return _data; }
    ssize_t getDataLen() const { return _dataLen; }
    Format getFileType() const { return _fileType; }
    Texture2D::PixelFormat getRenderFormat() const { return _renderFormat; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    int getNumberOfMipmaps() const { return _numberOfMipmaps; }
    const MipmapInfo* getMipmaps() const { return _mipmaps; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool isCompressed() const;

    // Multiplies the colour bytes of RGBA8888 data by their pixel's alpha.
    void premultipliedAlpha();

    // What version 2 PVR files report as their premultiplied-alpha flag; false until set.
    static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);

private:
    bool initWithFileData(const std::string& fullPath);
    bool decode(const unsigned char* data, ssize_t dataLen);
    bool initWithJpgData(const unsigned char* data, ssize_t dataLen);
    bool initWithPngData(const unsigned char* data, ssize_t dataLen);
    bool initWithTiffData(const unsigned char* data, ssize_t dataLen);
    bool initWithWebpData(const unsigned char* data, ssize_t dataLen);
    // The GPU texture containers. Levels the GPU cannot take are decoded in software into
    // RGBA8888 (PVRTC, S3TC, ATITC) or RGB888 (ETC1).
    bool initWithPVRData(const unsigned char* data, ssize_t dataLen);
    bool initWithPVRv2Data(const unsigned char* data, ssize_t dataLen);
    bool initWithPVRv3Data(const unsigned char* data, ssize_t dataLen);
    bool initWithETCData(const unsigned char* data, ssize_t dataLen);
    bool initWithS3TCData(const unsigned char* data, ssize_t dataLen);
    bool initWithATITCData(const unsigned char* data, ssize_t dataLen);
    // DDS and KTX: levels of 4x4 blocks.
    struct BlockTextureFile;
    bool initWithBlockTextureFile(const BlockTextureFile& file);
    // Appends one level of a PVR file's copy: its bytes as they are, or, with a decoding, the
    // decoded pixels, which the image then owns. False when decoding failed (logged).
    struct SoftwareDecoding;
    bool addLevel(unsigned char* level, uint64_t size, int width, int height,
                  const SoftwareDecoding* decoding);
    // Frees what a texture file's reader had set up and answers false.
    bool refuseTextureFile();
    bool initWithTGAData(sImageTGA* tgaData);
    void setPixels(unsigned char* data, ssize_t dataLen, int width, int height,
                   Texture2D::PixelFormat format);
    void freeBuffers();

    unsigned char* _data = nullptr;
    ssize_t _dataLen = 0;
    int _width = 0;
    int _height = 0;
    // Set when the mipmap levels were decoded in software and each level owns its buffer.
    bool _unpack = false;
    Format _fileType = Format::UNKNOWN;
    Texture2D::PixelFormat _renderFormat = Texture2D::PixelFormat::NONE;
    MipmapInfo _mipmaps[MIPMAP_MAX];
    int _numberOfMipmaps = 0;
    bool _hasPremultipliedAlpha = true;
    std::string _filePath;
};

}  // namespace kite
