#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>

namespace kite {

enum {
    TGA_OK = 0,
    TGA_ERROR_READING_FILE = 2,
    TGA_ERROR_INDEXED_COLOR = 3,
    TGA_ERROR_MEMORY = 4,
    TGA_ERROR_COMPRESSED_FILE = 5,
};

// A TGA file read into memory: rows top row first, colour bytes in RGB(A) order, 16-bit
// pixels repacked as R5G5B5A1.
struct sImageTGA {
    int status = TGA_OK;
    unsigned char type = 0;
    unsigned char pixelDepth = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    unsigned char* imageData = nullptr;  // malloc'd, owned
    // Set while the rows still stand bottom row first.
    int flipped = 0;

    sImageTGA() = default;
    sImageTGA(const sImageTGA&) = delete;
    sImageTGA& operator=(const sImageTGA&) = delete;
    ~sImageTGA();
};

// Reads true-colour and grey TGA files, the true-colour ones also run-length encoded. Null for
// null bytes; any other outcome is a record whose status says what went wrong.
std::unique_ptr<sImageTGA> tgaLoadBuffer(const unsigned char* buffer, ssize_t length);

}  // namespace kite
