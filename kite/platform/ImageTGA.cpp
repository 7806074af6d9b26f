/*
 * Turns a TGA file held in memory into an sImageTGA record whose pixels are in RGB(A) or grey
 * order, top row first. tgaLoadBuffer drives the steps in a fixed order. It reads and checks the
 * header, then measures the pixel bytes against what the header needs, allocates the buffer,
 * copies raw or run-length pixels into it, swaps the colour channels, and flips the rows unless
 * the file puts its origin at the top. Any failure sets the record's status and returns the record
 * at once, so the later steps never run. The record owns imageData and frees it when it is
 * destroyed.
 */
#include "kite/platform/ImageTGA.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kite/base/Log.h"
#include "kite/platform/ByteOrder.h"
#include "kite/platform/Image.h"

namespace kite {

namespace {

// The fixed TGA header; every field read below lies inside these bytes.
constexpr size_t kHeaderSize = 18;
// Image type codes, read from byte 2 of the header; the loader refuses every other type.
constexpr unsigned char kTypeIndexed = 1;
constexpr unsigned char kTypeTrueColor = 2;
constexpr unsigned char kTypeGrey = 3;
constexpr unsigned char kTypeTrueColorRLE = 10;
// Bit of descriptor byte 17 that marks rows stored top row first; when it is clear the rows are
// bottom first and get flipped after decoding.
constexpr unsigned char kTopOriginBit = 0x20;
constexpr size_t kMaxRunLength = 128;

// Grey images must be 8 bits and the other types 16, 24 or 32, so the bytes per pixel used later
// are always 1, 2, 3 or 4, never 0.
bool depthFitsType(unsigned char type, unsigned char depth) {
    if (type == kTypeGrey) {
        return depth == 8;
    }
    return depth == 16 || depth == 24 || depth == 32;
}

// Reads the fixed header and answers where the pixels start, or 0 with the record's status set.
size_t tgaLoadHeader(const unsigned char* buffer, size_t length, sImageTGA* info) {
    if (length < kHeaderSize) {
        log("Image: not a TGA file: %zu bytes are too few for a header", length);
        info->status = TGA_ERROR_MEMORY;
        return 0;
    }
    info->type = buffer[2];
    info->width = readLE16(buffer + 12);
    info->height = readLE16(buffer + 14);
    info->pixelDepth = buffer[16];
    // flipped is 1 when the top-origin bit is clear, meaning the rows still need reversing.
    info->flipped = (buffer[17] & kTopOriginBit) ? 0 : 1;

    if (info->type == kTypeIndexed) {
        log("Image: colour-indexed TGA files are not supported");
        info->status = TGA_ERROR_INDEXED_COLOR;
        return 0;
    }
    if (info->type != kTypeTrueColor && info->type != kTypeGrey &&
        info->type != kTypeTrueColorRLE) {
        log("Image: unknown image format (not a TGA file of a supported type: %d)", info->type);
        info->status = TGA_ERROR_COMPRESSED_FILE;
        return 0;
    }
    if (!Image::isWithinSizeLimits(info->width, info->height) ||
        !depthFitsType(info->type, info->pixelDepth)) {
        log("Image: TGA header refused: %u x %u pixels of %u bits", info->width, info->height,
            info->pixelDepth);
        info->status = TGA_ERROR_MEMORY;
        return 0;
    }
    // The identification field and any colour map stand between the header and the pixels.
    size_t start = kHeaderSize + buffer[0];
    if (buffer[1] != 0) {
        // Colour map length (bytes 5-6) times the entry size in bits (byte 7) rounded up to bytes:
        // an id of 10 bytes plus 256 entries of 24 bits gives 18 + 10 + 768 = 796; 15-bit entries
        // count 2 bytes each.
        start += size_t{readLE16(buffer + 5)} * ((buffer[7] + 7u) / 8u);
    }
    return start;
}

// The caller has checked that the bytes are there.
void tgaLoadImageData(const unsigned char* src, size_t bytes, sImageTGA* info) {
    memcpy(info->imageData, src, bytes);
}

// Expands run-length packets into imageData until pixels are written, answering false as soon as a
// packet or its pixels run past available.
bool tgaLoadRLEImageData(const unsigned char* src, size_t available, size_t pixels, size_t bpp,
                         sImageTGA* info) {
    unsigned char* out = info->imageData;
    size_t pos = 0;
    size_t done = 0;
    while (done < pixels) {
        if (pos >= available) {
            return false;
        }
        const unsigned char count = src[pos++];
        // The low 7 bits hold the run length minus one: 0x85 repeats one pixel 6 times and 0x05
        // copies 6 literal pixels. A run is cut short at the image's last pixel, so a packet
        // cannot write past the buffer.
        const size_t run = std::min<size_t>((count & 0x7F) + 1, pixels - done);
        if (count & 0x80) {
            // A repeat packet needs exactly one pixel value after its count byte.
            if (available - pos < bpp) {
                return false;
            }
            for (size_t i = 0; i < run; ++i) {
                memcpy(out + (done + i) * bpp, src + pos, bpp);
            }
            pos += bpp;
        } else {
            // A literal packet needs run whole pixels; comparing counts of pixels keeps this from
            // multiplying before the check.
            if ((available - pos) / bpp < run) {
                return false;
            }
            memcpy(out + done * bpp, src + pos, run * bpp);
            pos += run * bpp;
        }
        done += run;
    }
    return true;
}

// TGA stores B, G, R(, A) and 16-bit A1R5G5B5; GL wants R, G, B(, A) and R5G5B5A1.
void tgaReorderChannels(sImageTGA* info, size_t pixels) {
    unsigned char* p = info->imageData;
    if (info->pixelDepth >= 24) {
        const size_t bpp = info->pixelDepth / 8;
        for (size_t i = 0; i < pixels; ++i, p += bpp) {
            std::swap(p[0], p[2]);
        }
    } else if (info->pixelDepth == 16) {
        for (size_t i = 0; i < pixels; ++i, p += 2) {
            const uint16_t v = readLE16(p);
            // A1R5G5B5 becomes R5G5B5A1 by shifting colour left one bit and moving alpha to bit 0:
            // 0xFC00 (alpha 1, red 31) becomes 0xF801.
            const uint16_t repacked = static_cast<uint16_t>(((v & 0x7FFF) << 1) | (v >> 15));
            p[0] = static_cast<unsigned char>(repacked & 0xFF);
            p[1] = static_cast<unsigned char>(repacked >> 8);
        }
    }
}

void tgaFlipImage(sImageTGA* info) {
    // Rows are tightly packed, with bytes per pixel taken from the 16, 24 or 32-bit depth.
    const size_t rowBytes = size_t{info->width} * (info->pixelDepth / 8);
    unsigned char* top = info->imageData;
    // height is at least 1 here because the header check refuses empty sides.
    unsigned char* bottom = info->imageData + (info->height - 1) * rowBytes;
    // Swaps rows inward until the pointers meet; with an odd height the middle row stays put.
    for (; top < bottom; top += rowBytes, bottom -= rowBytes) {
        std::swap_ranges(top, top + rowBytes, bottom);
    }
    info->flipped = 0;
}

}  // namespace

sImageTGA::~sImageTGA() {
    free(imageData);
}

std::unique_ptr<sImageTGA> tgaLoadBuffer(const unsigned char* buffer, ssize_t length) {
    // A negative length is answered like null bytes: no record at all.
    if (buffer == nullptr || length < 0) {
        return nullptr;
    }
    auto info = std::make_unique<sImageTGA>();
    const size_t size = static_cast<size_t>(length);
    const size_t start = tgaLoadHeader(buffer, size, info.get());
    // tgaLoadHeader answers 0 on failure, but the status is the signal that is checked here.
    if (info->status != TGA_OK) {
        return info;
    }
    const size_t bpp = info->pixelDepth / 8;
    const size_t pixels = size_t{info->width} * info->height;
    // A header whose id and colour map point past the end leaves 0 bytes available, which the
    // check below refuses because every image has at least one pixel.
    const size_t available = start < size ? size - start : 0;
    // Every run-length packet holds at most 128 pixels, so shorter data cannot be whole.
    const size_t leastBytes = info->type == kTypeTrueColorRLE
                                  ? (pixels + kMaxRunLength - 1) / kMaxRunLength * (1 + bpp)
                                  : pixels * bpp;
    if (available < leastBytes) {
        log("Image: TGA pixel data is truncated (%zu bytes for %u x %u pixels)", available,
            info->width, info->height);
        info->status = TGA_ERROR_READING_FILE;
        return info;
    }
    // pixels is capped by MAX_PIXELS and bpp is at most 4, so this size cannot wrap.
    info->imageData = static_cast<unsigned char*>(malloc(pixels * bpp));
    if (info->imageData == nullptr) {
        log("Image: no memory for a TGA image of %u x %u pixels", info->width, info->height);
        info->status = TGA_ERROR_MEMORY;
        return info;
    }
    const unsigned char* src = buffer + start;
    if (info->type != kTypeTrueColorRLE) {
        // The earlier check already ensured that pixels * bpp bytes follow start.
        tgaLoadImageData(src, pixels * bpp, info.get());
    } else if (!tgaLoadRLEImageData(src, available, pixels, bpp, info.get())) {
        log("Image: TGA pixel data is truncated");
        info->status = TGA_ERROR_READING_FILE;
        return info;
    }
    tgaReorderChannels(info.get(), pixels);
    if (info->flipped) {
        tgaFlipImage(info.get());
    }
    return info;
}

}  // namespace kite
