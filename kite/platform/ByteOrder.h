/*
 * Build 16-, 32- and 64-bit unsigned values from a byte pointer, little- or big-endian, one byte
 * at a time, so host byte order and alignment never matter.
 */
#pragma once

#include <cstdint>

namespace kite {

// Fixed-order reads of file fields, whatever the alignment of the bytes.

inline uint16_t readLE16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t readLE32(const unsigned char* p) {
    // Each byte is widened to uint32_t before shifting, so p[3] << 24 stays unsigned even when
    // p[3] is 128 or more.
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

inline uint64_t readLE64(const unsigned char* p) {
    // The first four bytes give the low word and the next four give the high word.
    return uint64_t{readLE32(p)} | (uint64_t{readLE32(p + 4)} << 32);
}

inline uint16_t readBE16(const unsigned char* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

inline uint32_t readBE32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace kite
