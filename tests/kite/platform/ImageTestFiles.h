#pragma once

// Image files made in memory with the format libraries themselves (TGA by hand), and the
// same libraries' own decodes, for comparing the engine's decoders against.

#include <cstdint>
#include <string>
#include <vector>

namespace kite_test {

using Bytes = std::vector<unsigned char>;

// Pixels as decoded: tightly packed rows, top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    int channels = 0;
    Bytes data;
};

// A deterministic test picture: every byte differs from its neighbours.
Bytes makePattern(int width, int height, int channels, unsigned seed = 0);

// Colour type and bit depth as libpng names them; rows in libpng's packed layout.
struct PngShape {
    int width = 0;
    int height = 0;
    int colorType = 0;
    int bitDepth = 8;
    Bytes rows;
    Bytes palette;  // R, G, B triples
    Bytes transparency;
    bool interlaced = false;
};
Bytes writePng(const PngShape& shape);
// One chunk with its length and CRC, for hand-made headers.
Bytes pngChunk(const char type[4], const Bytes& payload);
// An RGBA PNG header of any size, with one row's worth of image data.
Bytes pngWithHeader(uint32_t width, uint32_t height);
// libpng's simplified reader, in the format (PNG_FORMAT_...) asked for.
Pixels decodePngWithLibrary(const Bytes& file, uint32_t format);

Bytes writeJpeg(const Pixels& pixels, int quality = 90);
Pixels decodeJpegWithLibrary(const Bytes& file);

// Chunky 8-bit samples; 4 samples carry unassociated alpha.
Bytes writeTiff(const Pixels& pixels);
// libtiff's RGBA raster of the file, top row first.
Pixels decodeTiffWithLibrary(const Bytes& file);

Bytes writeWebpLossless(const Pixels& rgba);
Bytes writeWebpLossy(const Pixels& rgba, float quality = 80);
Pixels decodeWebpWithLibrary(const Bytes& file);

// TGA as written: samples in file order (B, G, R, A; 16-bit words little-endian), rows as
// given, run-length packets built from repeats when rle is set.
struct TgaSpec {
    unsigned char type = 2;
    unsigned char depth = 32;
    int width = 0;
    int height = 0;
    bool topOrigin = true;
    std::string id;
    Bytes colorMap;  // written as a colour map of 24-bit entries when not empty
    Bytes pixels;
};
Bytes writeTga(const TgaSpec& shape);

// The bytes in a gzip stream, and in a plain KTZ container (version 2).
Bytes gzipped(const Bytes& bytes);
Bytes ktzWrapped(const Bytes& bytes);

}  // namespace kite_test
