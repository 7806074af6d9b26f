/*
 * Tests kite::ZipUtils against streams built here with zlib itself: plain zlib and gzip data from
 * deflateWith, a gzip stream of zeros from zeroBomb that inflates to a chosen number of megabytes,
 * and KTZ containers from ktz, optionally enciphered by encipherContainer. Inflated gives each
 * call a non-null output marker and frees whatever comes back, so a test can check both the
 * returned length and that a failure leaves the output null. Raw inflation reports failure as 0,
 * KTZ unwrapping as -1, and several failures are also expected to log a line starting with
 * "ZipUtils: ".
 */
#include "kite/base/ZipUtils.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

namespace {

using kite::ZipUtils;
using Bytes = std::vector<unsigned char>;

// Text-like data: compressible, but not trivially.
Bytes sample(size_t size) {
    // The fixed seed makes every run produce the same bytes, and drawing from only 16 letters
    // keeps the data compressible.
    std::mt19937 random(7);
    Bytes bytes(size);
    for (unsigned char& b : bytes) {
        b = static_cast<unsigned char>('a' + random() % 16);
    }
    return bytes;
}

// windowBits 15 gives a zlib stream, 31 a gzip one.
Bytes deflateWith(const Bytes& input, int windowBits, const Bytes& dictionary = {}) {
    z_stream stream{};
    // Only windowBits varies between uses here. A dictionary makes the zlib stream require that
    // same preset dictionary when it is inflated.
    EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    if (!dictionary.empty()) {
        deflateSetDictionary(&stream, dictionary.data(), static_cast<uInt>(dictionary.size()));
    }
    // deflateBound gives an upper bound on the compressed size, so one Z_FINISH call is expected
    // to end the stream. The 64 extra bytes are headroom.
    Bytes out(deflateBound(&stream, input.size()) + 64);
    stream.next_in = const_cast<unsigned char*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A gzip stream of megabytes of zeros, about a kilobyte a megabyte. After a full flush a
// deflate block stands alone, so one compressed megabyte is repeated and the trailer's
// checksum and length are made for the whole.
Bytes zeroBomb(size_t megabytes) {
    const Bytes zeros(1 << 20, 0);
    z_stream stream{};
    // windowBits 31 makes a gzip stream. The 64 KiB buffer is ample for one flushed megabyte of
    // zeros at about a kilobyte each.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    Bytes out(1 << 16);
    auto run = [&](const Bytes& input, int flush) {
        stream.next_in = const_cast<unsigned char*>(input.data());
        stream.avail_in = static_cast<uInt>(input.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, flush);
        return Bytes(out.data(), out.data() + (out.size() - stream.avail_out));
    };
    Bytes bomb = run(zeros, Z_FULL_FLUSH);  // the header and the first megabyte
    const Bytes megabyte = run(zeros, Z_FULL_FLUSH);
    Bytes end = run({}, Z_FINISH);
    deflateEnd(&stream);
    for (size_t i = 1; i < megabytes; ++i) {
        bomb.insert(bomb.end(), megabyte.begin(), megabyte.end());
    }
    // The trailer deflate wrote counts only the two megabytes it saw, so it is cut off and rebuilt
    // below for the full count.
    bomb.insert(bomb.end(), end.begin(), end.end() - 8);  // the final block, no trailer

    uLong one = crc32(0, zeros.data(), static_cast<uInt>(zeros.size()));
    uLong crc = one;
    for (size_t i = 1; i < megabytes; ++i) {
        // crc32_combine appends the CRC of one more megabyte of zeros, giving the CRC of i + 1
        // megabytes without hashing them again.
        crc = crc32_combine(crc, one, static_cast<z_off_t>(zeros.size()));
    }
    // The gzip length field holds the size modulo 2^32; for 3 megabytes it is 3 << 20 = 3145728.
    uint32_t length = static_cast<uint32_t>(megabytes << 20);
    for (uint32_t word : {static_cast<uint32_t>(crc), length}) {
        for (int shift = 0; shift < 32; shift += 8) {
            bomb.push_back(static_cast<unsigned char>(word >> shift));
        }
    }
    return bomb;
}

struct Inflated {
    ssize_t length;
    unsigned char* out;
    ~Inflated() { std::free(out); }
};

Inflated inflate(Bytes data, ssize_t hint = -2) {
    // out starts as 1, a non-null marker, so a test can tell that a failed call really set it to
    // nullptr.
    Inflated result{0, reinterpret_cast<unsigned char*>(1)};
    // A hint of -2 selects inflateMemory. Any other value, negative ones included, goes to
    // inflateMemoryWithHint.
    if (hint == -2) {
        result.length =
            ZipUtils::inflateMemory(data.data(), static_cast<ssize_t>(data.size()), &result.out);
    } else {
        result.length = ZipUtils::inflateMemoryWithHint(
            data.data(), static_cast<ssize_t>(data.size()), &result.out, hint);
    }
    return result;
}

TEST(ZipUtils, RecognisesKtzAndGzipHeaders) {
    Bytes ktz(16, 0);
    std::memcpy(ktz.data(), "KTZ!", 4);
    // A KTZ buffer needs all 16 header bytes, so 15 is refused even with the right signature.
    EXPECT_TRUE(ZipUtils::isKTZBuffer(ktz.data(), 16));
    EXPECT_FALSE(ZipUtils::isKTZBuffer(ktz.data(), 15));
    ktz[3] = 'p';
    EXPECT_TRUE(ZipUtils::isKTZBuffer(ktz.data(), 16));
    ktz[3] = 'x';
    EXPECT_FALSE(ZipUtils::isKTZBuffer(ktz.data(), 16));
    EXPECT_FALSE(ZipUtils::isKTZBuffer(nullptr, 16));

    const unsigned char gzip[] = {0x1F, 0x8B};
    EXPECT_TRUE(ZipUtils::isGZipBuffer(gzip, 2));
    EXPECT_FALSE(ZipUtils::isGZipBuffer(gzip, 1));
    const unsigned char zlib[] = {0x78, 0x9C};
    EXPECT_FALSE(ZipUtils::isGZipBuffer(zlib, 2));
}

TEST(ZipUtils, InflatesZlibAndGzipPastTheFirstGuess) {
    const Bytes original = sample(600 * 1024);
    for (int windowBits : {15, 31}) {
        Inflated got = inflate(deflateWith(original, windowBits));
        ASSERT_EQ(got.length, static_cast<ssize_t>(original.size())) << windowBits;
        ASSERT_NE(got.out, nullptr);
        EXPECT_EQ(std::memcmp(got.out, original.data(), original.size()), 0);
    }
}

TEST(ZipUtils, AnyHintWorksAndTinyOnesAreRaisedToOneByte) {
    const Bytes original = sample(5000);
    const Bytes packed = deflateWith(original, 31);
    // Hints below one, a small positive hint and the exact size must all yield the full 5000
    // bytes.
    for (ssize_t hint : {ssize_t{-5}, ssize_t{0}, ssize_t{1}, ssize_t{3}, ssize_t{5000}}) {
        Inflated got = inflate(packed, hint);
        ASSERT_EQ(got.length, 5000) << hint;
        EXPECT_EQ(std::memcmp(got.out, original.data(), original.size()), 0) << hint;
    }
}

TEST(ZipUtils, MalformedStreamsFailWithNothingAllocated) {
    const Bytes original = sample(100000);
    const Bytes gzip = deflateWith(original, 31);

    // Each cut, from one byte to one short of the end, must give length 0 and a null output.
    for (size_t cut : {size_t{1}, size_t{10}, gzip.size() / 2, gzip.size() - 1}) {
        Inflated got = inflate(Bytes(gzip.begin(), gzip.begin() + cut));
        EXPECT_EQ(got.length, 0) << "cut at " << cut;
        EXPECT_EQ(got.out, nullptr) << "cut at " << cut;
    }

    Bytes corrupt = gzip;
    corrupt[gzip.size() / 2] ^= 0xFF;
    // The last 8 bytes of a gzip stream are the CRC and the length, so size - 6 lands inside the
    // CRC.
    corrupt[gzip.size() - 6] ^= 0xFF;  // the checksum too
    Bytes badHeader = gzip;
    badHeader[2] = 0x07;  // no such compression method
    // With a dictionary, deflateWith makes a zlib stream that cannot be inflated without that
    // dictionary.
    const Bytes dictionary = {'a', 'b', 'c'};
    for (const Bytes& bad : {corrupt, badHeader, deflateWith(original, 15, dictionary),
                             Bytes{'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'}}) {
        kite_test::LogCapture log;
        Inflated got = inflate(bad);
        EXPECT_EQ(got.length, 0);
        EXPECT_EQ(got.out, nullptr);
        EXPECT_TRUE(log.contains("ZipUtils: corrupt compressed data"));
    }

    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    // A null input with a nonzero length fails and nulls the output. A zero length with a valid
    // pointer also answers 0.
    EXPECT_EQ(ZipUtils::inflateMemory(nullptr, 10, &out), 0);
    EXPECT_EQ(out, nullptr);
    Bytes empty(1);
    EXPECT_EQ(ZipUtils::inflateMemory(empty.data(), 0, &out), 0);
}

TEST(ZipUtils, OutputIsCappedAgainstDecompressionBombs) {
    // The cap in whole megabytes. One megabyte more must be refused outright, and exactly the cap
    // must come back at full length.
    const size_t capMegabytes = ZipUtils::kMaxInflatedLength >> 20;
    Inflated bomb = inflate(zeroBomb(capMegabytes + 1));
    EXPECT_EQ(bomb.length, 0);
    EXPECT_EQ(bomb.out, nullptr);

    Inflated atCap = inflate(zeroBomb(capMegabytes));
    EXPECT_EQ(atCap.length, ZipUtils::kMaxInflatedLength);
}

// A KTZ container: the 16-byte header, then the zlib payload.
Bytes ktz(char kind, uint16_t compression, uint16_t version, uint32_t length,
          const Bytes& payload) {
    // The 16-byte header holds the signature and kind byte, then compression and version as
    // big-endian 16-bit values. Four filler bytes follow at offsets 8 to 11, and the announced
    // inflated length sits as a big-endian 32-bit value at offset 12.
    Bytes out = {'K', 'T', 'Z', static_cast<unsigned char>(kind)};
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<unsigned char>(v >> 8));
        out.push_back(static_cast<unsigned char>(v));
    };
    put16(compression);
    put16(version);
    out.insert(out.end(), {0xAA, 0xBB, 0xCC, 0xDD});
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>(length >> shift));
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Inflated unwrap(const Bytes& container) {
    // Same non-null marker as inflate; KTZ failures answer -1 rather than 0.
    Inflated result{0, reinterpret_cast<unsigned char*>(1)};
    result.length = ZipUtils::inflateKTZBuffer(container.data(),
                                               static_cast<ssize_t>(container.size()), &result.out);
    return result;
}

TEST(ZipUtils, UnwrapsPlainKtzContainers) {
    const Bytes original = sample(70000);
    const Bytes payload = deflateWith(original, 15);
    for (uint16_t version : {0, 1, 2}) {
        Inflated got = unwrap(ktz('!', 0, version, 70000, payload));
        ASSERT_EQ(got.length, 70000) << version;
        EXPECT_EQ(std::memcmp(got.out, original.data(), original.size()), 0);
    }
}

TEST(ZipUtils, RejectsBadKtzContainers) {
    const Bytes payload = deflateWith(sample(70000), 15);
    Bytes wrongSignature = ktz('!', 0, 0, 70000, payload);
    wrongSignature[0] = 'C';
    const Bytes headerOnly = ktz('!', 0, 0, 70000, {});
    // Each case must answer -1, leave the output null and log at least one line prefixed
    // "ZipUtils: ". The announced length must match the inflated size exactly, so 69999 and 70001
    // both fail.
    struct Case {
        const char* what;
        Bytes container;
    } cases[] = {
        {"version 3", ktz('!', 0, 3, 70000, payload)},
        {"compression 1", ktz('!', 1, 0, 70000, payload)},
        {"enciphered version 1", ktz('p', 0, 1, 70000, payload)},
        {"unknown kind", ktz('?', 0, 0, 70000, payload)},
        {"wrong signature", wrongSignature},
        {"longer than announced", ktz('!', 0, 0, 69999, payload)},
        {"shorter than announced", ktz('!', 0, 0, 70001, payload)},
        {"announces 4 GB", ktz('!', 0, 0, 0xFFFFFFFF, payload)},
        {"corrupt payload", ktz('!', 0, 0, 70000, Bytes(payload.begin(), payload.end() - 9))},
        {"header only", headerOnly},
        {"15 bytes", Bytes(headerOnly.begin(), headerOnly.end() - 1)},
    };
    for (const Case& c : cases) {
        kite_test::LogCapture log;
        Inflated got = unwrap(c.container);
        EXPECT_EQ(got.length, -1) << c.what;
        EXPECT_EQ(got.out, nullptr) << c.what;
        EXPECT_TRUE(log.contains("ZipUtils: ")) << c.what;
    }
}

// The enciphering side, written out independently: a key stream of 1024 words made by
// XXTEA from zeros, XORed into all of the first 512 words after offset 12 and then into
// every 64th.
void encipherContainer(Bytes& container, const uint32_t key[4]) {
    uint32_t stream[1024] = {};
    const uint32_t n = 1024;
    // 52 / 1024 is 0 in integer arithmetic, so exactly 6 rounds run over the 1024 words.
    uint32_t rounds = 6 + 52 / n, sum = 0, z = stream[n - 1], y;
    do {
        sum += 0x9e3779b9;
        uint32_t e = (sum >> 2) & 3, p;
        for (p = 0; p < n - 1; p++) {
            y = stream[p + 1];
            z = stream[p] +=
                (((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z)));
        }
        y = stream[0];
        z = stream[n - 1] +=
            (((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z)));
    } while (--rounds);

    // Enciphering starts at offset 12, so the announced length field is enciphered along with the
    // payload.
    unsigned char* words = container.data() + 12;
    size_t count = (container.size() - 12) / 4;
    size_t k = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i < 512 || (i - 512) % 64 == 0) {
            uint32_t w;
            std::memcpy(&w, words + 4 * i, 4);
            w ^= stream[k];
            std::memcpy(words + 4 * i, &w, 4);
            k = (k + 1) % 1024;
        }
    }
}

TEST(ZipUtils, EncipheredKtzNeedsTheKeyAndLeavesTheCallersBufferAlone) {
    // Long enough for the key stream to wrap: 512 + 64 * 600 words.
    const Bytes original = sample(400000);
    Bytes container = ktz('p', 0, 0, 400000, deflateWith(original, 15));
    // Enciphered words number 512 plus one for every 64 after that. Requiring more than 512 of the
    // sparse ones pushes the total past 1024, so the key stream wraps.
    ASSERT_GT((container.size() - 12) / 4, 512u + 64u * 512u);
    const uint32_t key[4] = {0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210};
    encipherContainer(container, key);
    const Bytes sent = container;

    Inflated locked = unwrap(container);
    EXPECT_EQ(locked.length, -1);
    EXPECT_EQ(locked.out, nullptr);

    // setKTZKey changes state that ZipUtils keeps between calls; the key stays set for every later
    // unwrap.
    ZipUtils::setKTZKey(key[0], key[1], key[2], key[3]);
    Inflated got = unwrap(container);
    ASSERT_EQ(got.length, 400000);
    EXPECT_EQ(std::memcmp(got.out, original.data(), original.size()), 0);
    // Deciphering must work on a copy: the caller's bytes must still equal the copy taken before.
    EXPECT_EQ(container, sent);

    ZipUtils::setKTZKey(1, 2, 3, 4);
    EXPECT_EQ(unwrap(container).length, -1);
}

}  // namespace
