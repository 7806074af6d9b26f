/*
 * Decodes base64 with a 256-entry table that maps each alphabet byte to its 6-bit value and every
 * other byte to -1. _base64Decode packs letters into an accumulator, writes three bytes for every
 * four letters, finishes a padded tail and counts errors as it reports them. base64Decode sizes
 * and allocates the output buffer, calls it, and turns any error into a freed buffer and a zero
 * length.
 */
#include "kite/base/Base64.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace kite {
namespace {

// The table value for every byte outside the alphabet; the decoder skips such bytes.
constexpr int kNotALetter = -1;

constexpr std::array<int, 256> makeLetterValues() {
    // Built at compile time: every byte starts as not-a-letter, then each of the 64 alphabet bytes
    // gets its index, 'A' 0 through '/' 63.
    std::array<int, 256> values{};
    for (int& v : values) {
        v = kNotALetter;
    }
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) {
        values[static_cast<unsigned char>(alphabet[i])] = i;
    }
    return values;
}

constexpr std::array<int, 256> kLetterValues = makeLetterValues();

}  // namespace

int _base64Decode(const unsigned char* in, unsigned int inLength, unsigned char* out,
                  unsigned int* outLength) {
    unsigned int bits = 0;
    int pending = 0;
    unsigned int written = 0;
    int errors = 0;
    bool padded = false;

    for (unsigned int i = 0; i < inLength; ++i) {
        // '=' ends the text wherever it appears; no byte after it is read.
        if (in[i] == '=') {
            padded = true;
            break;
        }
        int value = kLetterValues[in[i]];
        if (value == kNotALetter) {
            continue;
        }
        // Each letter adds 6 bits at the bottom and, unless it is the fourth, is shifted up by 6:
        // after letters v0 and v1, bits holds v0<<12 | v1<<6.
        bits += static_cast<unsigned int>(value);
        if (++pending == 4) {
            // Four letters give 24 bits, written high byte first as three bytes before the
            // accumulator is reset.
            out[written++] = static_cast<unsigned char>(bits >> 16);
            out[written++] = static_cast<unsigned char>(bits >> 8);
            out[written++] = static_cast<unsigned char>(bits);
            bits = 0;
            pending = 0;
        } else {
            bits <<= 6;
        }
    }

    // The decoder's errors go to the standard streams as they are, without a newline, and
    // not through the log: that is where its callers look for them.
    if (padded) {
        switch (pending) {
            case 1:
                std::fputs("base64Decode: encoding incomplete: at least 2 bits missing", stderr);
                ++errors;
                break;
            case 2:
                // Two letters before '=' leave 18 bits, bit 17 down; shifting by 10 keeps the top
                // 8 as one byte and drops v1's low 4 bits.
                out[written++] = static_cast<unsigned char>(bits >> 10);
                break;
            case 3:
                // Three letters leave v0<<18 | v1<<12 | v2<<6, so the top 16 bits give two bytes
                // and v2's low 2 bits are dropped.
                out[written++] = static_cast<unsigned char>(bits >> 16);
                out[written++] = static_cast<unsigned char>(bits >> 8);
                break;
            // Padding right after a whole group, with nothing pending, is accepted and adds no
            // byte.
            default:
                break;
        }
    } else if (pending > 0) {
        // Without '=' a partial group counts as an error: two leftover letters report 12 bits
        // truncated.
        std::fprintf(stderr, "base64 encoding incomplete: at least %d bits truncated",
                     (4 - pending) * 6);
        ++errors;
    }

    *outLength = written;
    return errors;
}

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    // Every 4 letters give 3 bytes and a padded tail at most 2 more.
    size_t capacity = static_cast<size_t>(inLength) / 4 * 3 + 3;
    *out = static_cast<unsigned char*>(std::malloc(capacity));
    // A failed allocation answers 0 with *out null, just as a decoding error does.
    if (!*out) {
        return 0;
    }
    unsigned int outLength = 0;
    // On any error the buffer is freed and *out is null; text with no letters decodes cleanly to 0
    // bytes and keeps its buffer.
    if (_base64Decode(in, inLength, *out, &outLength) > 0) {
        std::fputs("Base64Utils: error decoding", stdout);
        std::free(*out);
        *out = nullptr;
        return 0;
    }
    return static_cast<int>(outLength);
}

}  // namespace kite
