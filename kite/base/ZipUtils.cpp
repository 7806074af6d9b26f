/*
 * Inflates zlib and gzip streams and unwraps KTZ containers. A KTZ call checks the 16-byte header,
 * deciphers a copy of an enciphered container with a key stream that the shared KeyStream builds
 * once per key set through setKTZKey, reads the announced length and lets zlib's uncompress fill a
 * buffer of exactly that size. The stream inflater starts from a size hint and doubles a malloc'ed
 * buffer up to kMaxInflatedLength, feeding input in slices that zlib's 32-bit counters accept.
 * Every failure path logs, and frees what it allocated through MallocBuffer and the inflateEnd
 * guard.
 */
#include "kite/base/ZipUtils.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "kite/base/Log.h"

namespace kite {
namespace {

// The hint inflateMemory passes on; the output buffer doubles from here.
constexpr ssize_t kFirstOutputGuess = 256 * 1024;
constexpr ssize_t kKTZHeaderSize = 16;
// 15 is zlib's largest window; adding 32 makes inflateInit2 detect a zlib or gzip header by
// itself.
constexpr int kGzipOrZlibWindowBits = 15 + 32;

// The key stream is 1024 words; all of the first 512 data words are mixed, then every 64th one.
constexpr size_t kKeyStreamWords = 1024;
constexpr size_t kKeyStreamHead = 512;
constexpr size_t kKeyStreamStride = 64;
// Enciphering starts at the length field, so the signature, compression and version stay readable
// in both forms.
constexpr size_t kEncipheredOffset = 12;

// Lets unique_ptr free with std::free, so the buffers can come from malloc, be grown with realloc
// and be handed to callers who free them.
struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};
using MallocBuffer = std::unique_ptr<unsigned char, FreeDeleter>;

// The first byte is the most significant: bytes 0x01 0x02 give 258.
uint16_t bigEndian16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t bigEndian32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// XXTEA (corrected block TEA), enciphering direction, over n > 1 words.
void encipherBlock(uint32_t* v, size_t n, const uint32_t key[4]) {
    constexpr uint32_t kDelta = 0x9e3779b9;
    // With the 1024-word key stream, 52 / 1024 is 0, so it gets 6 rounds; a 4-word block would get
    // 19.
    uint32_t rounds = 6 + 52 / static_cast<uint32_t>(n);
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    do {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        for (size_t p = 0; p < n; ++p) {
            uint32_t y = v[(p + 1) % n];
            // Each word is changed through its left neighbour z, already updated, and its right
            // neighbour y, wrapping at the ends, so the last word sees the new first word.
            v[p] += (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^
                    ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
            z = v[p];
        }
    } while (--rounds);
}

// The key and the key stream made from it, shared by every thread that deciphers.
class KeyStream {
public:
    // A function-local static, built on first use; its mutex guards the key and the words for
    // every caller.
    static KeyStream& shared() {
        static KeyStream stream;
        return stream;
    }

    void setKey(const uint32_t key[4]) {
        std::lock_guard<std::mutex> lock(_mutex);
        std::copy(key, key + 4, _key);
        _hasKey = true;
        // A new key makes the stream stale; apply rebuilds it on its next call.
        _built = false;
    }

    // XORs the words in place: all of the first 512, then every 64th, each with the next
    // key-stream word. False when no key is set.
    bool apply(unsigned char* bytes, size_t wordCount) {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_hasKey) {
            return false;
        }
        // The stream is an all-zero block enciphered with the key, built under the lock on first
        // need.
        if (!_built) {
            std::fill(std::begin(_words), std::end(_words), 0u);
            encipherBlock(_words, kKeyStreamWords, _key);
            _built = true;
        }
        // next walks the key stream in order across both loops and wraps at 1024. Example: 1000
        // words mix words 0 to 511, then 512, 576 ... 960, eight more, using key-stream words 0 to
        // 519.
        size_t next = 0;
        auto mix = [&](size_t index) {
            uint32_t word;
            std::memcpy(&word, bytes + index * 4, 4);
            word ^= _words[next];
            std::memcpy(bytes + index * 4, &word, 4);
            next = (next + 1) % kKeyStreamWords;
        };
        // A container shorter than 512 words is mixed up to its own length, and the strided loop
        // then does nothing.
        size_t head = std::min(wordCount, kKeyStreamHead);
        for (size_t i = 0; i < head; ++i) {
            mix(i);
        }
        for (size_t i = kKeyStreamHead; i < wordCount; i += kKeyStreamStride) {
            mix(i);
        }
        return true;
    }

private:
    std::mutex _mutex;
    uint32_t _key[4] = {};
    uint32_t _words[kKeyStreamWords] = {};
    bool _hasKey = false;
    bool _built = false;
};

// Needs 16 readable bytes. A plain container may have version 0 to 2, an enciphered one only 0,
// and both need compression 0. Example: "KTZp" with version 1 fails.
bool checkKTZHeader(const unsigned char* header) {
    if (std::memcmp(header, "KTZ", 3) != 0) {
        log("ZipUtils: not a KTZ container");
        return false;
    }
    uint16_t compression = bigEndian16(header + 4);
    uint16_t version = bigEndian16(header + 6);
    bool plain = header[3] == '!';
    if (!plain && header[3] != 'p') {
        log("ZipUtils: unknown KTZ signature");
        return false;
    }
    if (compression != 0 || version > (plain ? 2 : 0)) {
        log("ZipUtils: unsupported KTZ container (compression %u, version %u)", compression,
            version);
        return false;
    }
    return true;
}

}  // namespace

void ZipUtils::setKTZKey(uint32_t part0, uint32_t part1, uint32_t part2, uint32_t part3) {
    const uint32_t key[4] = {part0, part1, part2, part3};
    KeyStream::shared().setKey(key);
}

// Checks only length and signature; compression and version are left to checkKTZHeader.
bool ZipUtils::isKTZBuffer(const unsigned char* buffer, ssize_t len) {
    return buffer && len >= kKTZHeaderSize && std::memcmp(buffer, "KTZ", 3) == 0 &&
           (buffer[3] == '!' || buffer[3] == 'p');
}

bool ZipUtils::isGZipBuffer(const unsigned char* buffer, ssize_t len) {
    return buffer && len >= 2 && buffer[0] == 0x1F && buffer[1] == 0x8B;
}

int ZipUtils::inflateKTZBuffer(const unsigned char* buffer, ssize_t len, unsigned char** out) {
    // Without a place for the result nothing can be reported; *out is nulled before any other
    // failure so every -1 leaves it null.
    if (!out) {
        return -1;
    }
    *out = nullptr;
    // The length check comes first so every header read below stays inside the buffer.
    if (!buffer || len < kKTZHeaderSize) {
        log("ZipUtils: a KTZ container needs at least %d bytes", static_cast<int>(kKTZHeaderSize));
        return -1;
    }
    if (!checkKTZHeader(buffer)) {
        return -1;
    }
    const unsigned char* bytes = buffer;
    std::vector<unsigned char> deciphered;
    // A copy is deciphered so the caller's bytes stay as given; bytes past the last whole word are
    // left alone. Example: len 100 gives (100 - 12) / 4 = 22 words.
    if (buffer[3] == 'p') {
        deciphered.assign(buffer, buffer + len);
        size_t words = (static_cast<size_t>(len) - kEncipheredOffset) / 4;
        if (!KeyStream::shared().apply(deciphered.data() + kEncipheredOffset, words)) {
            log("ZipUtils: an enciphered KTZ container, but no key is set");
            return -1;
        }
        bytes = deciphered.data();
    }
    // Read after deciphering, because the length field lies inside the enciphered range.
    uint32_t length = bigEndian32(bytes + 12);
    if (length > kMaxInflatedLength) {
        log("ZipUtils: a KTZ container announces %u bytes, more than the limit", length);
        return -1;
    }
    // At least one byte, so a zero-length payload still gets a non-null buffer the caller can
    // free.
    MallocBuffer output(static_cast<unsigned char*>(std::malloc(std::max<uint32_t>(length, 1))));
    if (!output) {
        log("ZipUtils: cannot allocate %u bytes", length);
        return -1;
    }
    uLongf produced = length;
    // uncompress fails when the payload would overflow the announced length; a shorter result is
    // caught by the check below.
    int err = uncompress(output.get(), &produced, bytes + kKTZHeaderSize,
                         static_cast<uLong>(len - kKTZHeaderSize));
    if (err != Z_OK) {
        log("ZipUtils: the KTZ payload does not inflate to its length (zlib error %d)", err);
        return -1;
    }
    if (produced != length) {
        log("ZipUtils: the KTZ payload gives %lu bytes, not the %u announced",
            static_cast<unsigned long>(produced), length);
        return -1;
    }
    *out = output.release();
    // length is at most kMaxInflatedLength, so it fits in int.
    return static_cast<int>(length);
}

ssize_t ZipUtils::inflateMemory(unsigned char* in, ssize_t inLength, unsigned char** out) {
    return inflateMemoryWithHint(in, inLength, out, kFirstOutputGuess);
}

ssize_t ZipUtils::inflateMemoryWithHint(unsigned char* in, ssize_t inLength, unsigned char** out,
                                        ssize_t outLengthHint) {
    if (!out) {
        return 0;
    }
    *out = nullptr;
    // *out is already null, so every 0 return leaves the caller nothing to free.
    if (!in || inLength <= 0) {
        log("ZipUtils: nothing to inflate");
        return 0;
    }
    // Example: a hint of 0 becomes 1 byte, and a hint past the limit becomes the limit.
    ssize_t capacity = std::clamp<ssize_t>(outLengthHint, 1, kMaxInflatedLength);
    MallocBuffer buffer(static_cast<unsigned char*>(std::malloc(static_cast<size_t>(capacity))));
    if (!buffer) {
        log("ZipUtils: cannot allocate %zd bytes", capacity);
        return 0;
    }

    z_stream stream{};
    if (inflateInit2(&stream, kGzipOrZlibWindowBits) != Z_OK) {
        log("ZipUtils: cannot start inflating");
        return 0;
    }
    // Ends the inflater on every return below, failures included.
    std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, inflateEnd);
    size_t remaining = static_cast<size_t>(inLength);
    stream.next_in = in;
    stream.next_out = buffer.get();
    stream.avail_out = static_cast<uInt>(capacity);

    for (;;) {
        // avail_in is 32-bit, so larger input is fed in slices; remaining counts what has not been
        // handed to zlib yet.
        if (stream.avail_in == 0 && remaining > 0) {
            stream.avail_in = static_cast<uInt>(std::min<size_t>(remaining, UINT_MAX));
            remaining -= stream.avail_in;
        }
        int err = inflate(&stream, Z_NO_FLUSH);
        if (err == Z_STREAM_END) {
            break;
        }
        // Z_BUF_ERROR is not listed: it only means no progress this call, which the space checks
        // below resolve.
        if (err == Z_NEED_DICT || err == Z_DATA_ERROR || err == Z_MEM_ERROR ||
            err == Z_STREAM_ERROR) {
            log("ZipUtils: corrupt compressed data (zlib error %d)", err);
            return 0;
        }
        // Space left without a stream end means zlib wants input; with none left the data are cut
        // short.
        if (stream.avail_out > 0) {
            if (stream.avail_in == 0 && remaining == 0) {
                log("ZipUtils: the compressed data end before the stream does");
                return 0;
            }
            continue;
        }
        // The buffer is full: it grows unless it already stands at the limit.
        if (capacity >= kMaxInflatedLength) {
            log("ZipUtils: the data inflate past the limit of %zd bytes", kMaxInflatedLength);
            return 0;
        }
        // Example: a 256 KB start that inflates to 600 KB grows to 512 KB, then 1 MB.
        ssize_t grown = std::min(capacity * 2, kMaxInflatedLength);
        auto* bigger =
            static_cast<unsigned char*>(std::realloc(buffer.get(), static_cast<size_t>(grown)));
        if (!bigger) {
            log("ZipUtils: cannot allocate %zd bytes", grown);
            return 0;
        }
        // realloc has already freed or kept the old block, so it is released rather than freed
        // again by reset.
        buffer.release();
        buffer.reset(bigger);
        // The first capacity bytes are filled; output continues right after them.
        stream.next_out = bigger + capacity;
        stream.avail_out = static_cast<uInt>(grown - capacity);
        capacity = grown;
    }
    // total_out counts every byte written across the growths; the buffer may be longer.
    auto length = static_cast<ssize_t>(stream.total_out);
    *out = buffer.release();
    return length;
}

}  // namespace kite
