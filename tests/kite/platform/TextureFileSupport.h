#pragma once

// Compressed texture blocks and texture files made by hand, field by field, for the block
// decoders and the texture file readers.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/kite/platform/ImageTestFiles.h"
#include "tests/support/GLTestSurface.h"

namespace kite_test {

// What a block decoder's output holds where it wrote nothing.
constexpr Pixel kUntouched = {1, 2, 3, 4};

// Runs a whole-image block decoder into an output filled with kUntouched; decoded, when
// given, receives the decoder's answer.
template <typename Decoder, typename Flag>
std::vector<Pixel> decodeBlocks(Decoder decoder, const Bytes& blocks, int width, int height,
                                Flag flag, bool* decoded = nullptr) {
    std::vector<Pixel> out(size_t(width) * height, kUntouched);
    const bool ok = decoder(blocks.data(), blocks.size(), reinterpret_cast<uint8_t*>(out.data()),
                            width, height, flag);
    if (decoded != nullptr) {
        *decoded = ok;
    }
    return out;
}

// The pixels of one 4x4 block whose four rows are all row.
inline std::vector<Pixel> rowsOf(const std::vector<Pixel>& row) {
    std::vector<Pixel> block;
    for (int y = 0; y < 4; ++y) {
        block.insert(block.end(), row.begin(), row.end());
    }
    return block;
}

// Sixteen values of a 4x4 block, row by row.
using BlockValues = std::array<int, 16>;

inline void appendLE(Bytes& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}

inline void appendBE(Bytes& out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}

inline void putLE32(Bytes& out, size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[offset + i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

inline Bytes repeated(const Bytes& block, size_t times) {
    Bytes out;
    for (size_t i = 0; i < times; ++i) {
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

// S3TC and ATITC blocks ----------------------------------------------------------------------

// Two 16-bit endpoints, then each pixel's 2-bit index, the first pixel lowest.
inline Bytes colourBlock(uint16_t c0, uint16_t c1, const BlockValues& indices) {
    Bytes out;
    appendLE(out, c0, 2);
    appendLE(out, c1, 2);
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        bits |= uint32_t(indices[i] & 3) << (2 * i);
    }
    appendLE(out, bits, 4);
    return out;
}

inline Bytes colourBlock(uint16_t c0, uint16_t c1, int index) {
    BlockValues all;
    all.fill(index);
    return colourBlock(c0, c1, all);
}

// Sixteen 4-bit alphas, the first pixel lowest.
inline Bytes explicitAlphaBlock(const BlockValues& alphas) {
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        bits |= uint64_t(alphas[i] & 15) << (4 * i);
    }
    Bytes out;
    appendLE(out, bits, 8);
    return out;
}

// Two alpha endpoints, then each pixel's 3-bit index.
inline Bytes interpolatedAlphaBlock(uint8_t a0, uint8_t a1, const BlockValues& indices) {
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        bits |= uint64_t(indices[i] & 7) << (3 * i);
    }
    Bytes out = {a0, a1};
    appendLE(out, bits, 6);
    return out;
}

inline BlockValues sequence(int modulo) {
    BlockValues values;
    for (int i = 0; i < 16; ++i) {
        values[i] = i % modulo;
    }
    return values;
}

// ETC1 blocks ------------------------------------------------------------------------------

// The two index bits of each pixel, given row by row, in the block's column-major layout.
inline uint32_t etc1Indices(const BlockValues& indices) {
    uint32_t bits = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const int bit = x * 4 + y;
            const uint32_t index = uint32_t(indices[y * 4 + x]);
            bits |= ((index >> 1) & 1) << (16 + bit);
            bits |= (index & 1) << bit;
        }
    }
    return bits;
}

// Individual mode: 4-bit base colours for the two halves.
inline Bytes etc1Individual(const std::array<int, 3>& first, const std::array<int, 3>& second,
                            int table1, int table2, bool flip, const BlockValues& indices) {
    uint32_t high = 0;
    for (int c = 0; c < 3; ++c) {
        high |= uint32_t((first[c] << 4) | second[c]) << (24 - 8 * c);
    }
    high |= uint32_t(table1) << 5 | uint32_t(table2) << 2 | (flip ? 1u : 0u);
    Bytes out;
    appendBE(out, high, 4);
    appendBE(out, etc1Indices(indices), 4);
    return out;
}

// Differential mode: a 5-bit base colour and a difference of -4..3 per channel.
inline Bytes etc1Differential(const std::array<int, 3>& base, const std::array<int, 3>& delta,
                              int table1, int table2, bool flip, const BlockValues& indices) {
    uint32_t high = 2;
    for (int c = 0; c < 3; ++c) {
        high |= uint32_t((base[c] << 3) | (delta[c] & 7)) << (24 - 8 * c);
    }
    high |= uint32_t(table1) << 5 | uint32_t(table2) << 2 | (flip ? 1u : 0u);
    Bytes out;
    appendBE(out, high, 4);
    appendBE(out, etc1Indices(indices), 4);
    return out;
}

// PVRTC blocks -----------------------------------------------------------------------------

inline uint32_t pvrtcOpaqueA(int r5, int g5, int b4) {
    return 0x8000u | uint32_t(r5) << 10 | uint32_t(g5) << 5 | uint32_t(b4) << 1;
}

inline uint32_t pvrtcOpaqueB(int r5, int g5, int b5) {
    return 0x80000000u | uint32_t(r5) << 26 | uint32_t(g5) << 21 | uint32_t(b5) << 16;
}

// Modulation bits, then the colour word: colour A, colour B and the mode bit.
inline Bytes pvrtcBlock(uint32_t modulation, uint32_t colourA, uint32_t colourB, bool mode) {
    Bytes out;
    appendLE(out, modulation, 4);
    appendLE(out, colourA | colourB | (mode ? 1u : 0u), 4);
    return out;
}

// 4 bits a pixel: each pixel's 2-bit modulation index, row by row.
inline uint32_t pvrtcFourBitModulation(const BlockValues& indices) {
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        bits |= uint32_t(indices[i] & 3) << (2 * i);
    }
    return bits;
}

// Texture files -----------------------------------------------------------------------------

constexpr uint32_t kPvr2RGBA8888 = 0x12;
constexpr uint32_t kPvr2PVRTC4 = 0x19;
constexpr uint32_t kPvr2BGRA8888 = 0x1A;
constexpr uint64_t kPvr3PVRTC4RGBA = 3;
constexpr uint64_t kPvr3ETC1 = 6;
constexpr uint64_t kPvr3DXT1 = 7;
constexpr uint64_t kPvr3RGBA8888 = 0x0808080861626772ull;

// A version 2 header: the declared data length is the payload's unless given.
inline Bytes pvr2File(uint32_t width, uint32_t height, uint32_t type, const Bytes& payload,
                      int64_t declaredLength = -1) {
    Bytes out;
    appendLE(out, 52, 4);
    appendLE(out, height, 4);
    appendLE(out, width, 4);
    appendLE(out, 0, 4);
    appendLE(out, type, 4);
    appendLE(out, declaredLength < 0 ? payload.size() : uint64_t(declaredLength), 4);
    appendLE(out, 32, 4);
    for (int mask = 0; mask < 4; ++mask) {
        appendLE(out, 0, 4);
    }
    out.insert(out.end(), {'P', 'V', 'R', '!'});
    appendLE(out, 1, 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline Bytes pvr3File(uint64_t format, uint32_t width, uint32_t height, uint32_t levels,
                      const Bytes& payload, uint32_t flags = 0, const Bytes& metadata = {}) {
    Bytes out;
    appendLE(out, 0x03525650, 4);
    appendLE(out, flags, 4);
    appendLE(out, format, 8);
    appendLE(out, 0, 4);  // colour space
    appendLE(out, 0, 4);  // channel type
    appendLE(out, height, 4);
    appendLE(out, width, 4);
    appendLE(out, 1, 4);  // depth
    appendLE(out, 1, 4);  // surfaces
    appendLE(out, 1, 4);  // faces
    appendLE(out, levels, 4);
    appendLE(out, metadata.size(), 4);
    return concat({out, metadata, payload});
}

// Extended sides rounded up to whole blocks.
inline Bytes pkmFile(int width, int height, const Bytes& payload) {
    Bytes out = {'P', 'K', 'M', ' ', '1', '0', 0, 0};
    appendBE(out, uint32_t((width + 3) / 4 * 4), 2);
    appendBE(out, uint32_t((height + 3) / 4 * 4), 2);
    appendBE(out, uint32_t(width), 2);
    appendBE(out, uint32_t(height), 2);
    return concat({out, payload});
}

inline Bytes ddsFile(uint32_t width, uint32_t height, uint32_t levels, const char* fourCC,
                     const Bytes& payload) {
    Bytes out(128, 0);
    memcpy(out.data(), "DDS ", 4);
    putLE32(out, 4, 124);
    putLE32(out, 12, height);
    putLE32(out, 16, width);
    putLE32(out, 28, levels);
    memcpy(out.data() + 84, fourCC, 4);
    return concat({out, payload});
}

// Each level is preceded by its 4-byte size.
inline Bytes ktxFile(uint32_t internalFormat, uint32_t width, uint32_t height,
                     const std::vector<Bytes>& levels, const Bytes& keyValues = {}) {
    Bytes out = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    out.resize(64, 0);
    putLE32(out, 12, 0x04030201);
    putLE32(out, 28, internalFormat);
    putLE32(out, 36, width);
    putLE32(out, 40, height);
    putLE32(out, 56, uint32_t(levels.size()));
    putLE32(out, 60, uint32_t(keyValues.size()));
    out.insert(out.end(), keyValues.begin(), keyValues.end());
    for (const Bytes& level : levels) {
        appendLE(out, level.size(), 4);
        out.insert(out.end(), level.begin(), level.end());
    }
    return out;
}

}  // namespace kite_test
