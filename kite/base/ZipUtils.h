#pragma once

#include <sys/types.h>

#include <cstdint>

namespace kite {

// Unwraps compressed image data: zlib and gzip streams, and KTZ containers, plain ("KTZ!")
// or enciphered ("KTZp"). A KTZ header is 16 bytes, big-endian: the signature, the
// compression type (0, zlib) at 4, the version at 6, 4 reserved bytes and the uncompressed
// length at 12; the zlib payload follows. In the enciphered form everything from offset 12
// on is enciphered in 32-bit words. Failures answer -1 (KTZ) or 0 with *out null, and log.
// Safe from any thread.
class ZipUtils {
public:
    // No inflation here yields more than this (far above any shipped asset): output that
    // would grow past it fails, which defuses decompression bombs and lying headers.
    static constexpr ssize_t kMaxInflatedLength = ssize_t{256} * 1024 * 1024;

    // The key of the enciphered form. There is none until it is set, and enciphered
    // containers fail until then.
    static void setKTZKey(uint32_t part0, uint32_t part1, uint32_t part2, uint32_t part3);

    static bool isKTZBuffer(const unsigned char* buffer, ssize_t len);
    static bool isGZipBuffer(const unsigned char* buffer, ssize_t len);

    // The uncompressed length, with *out a malloc'ed buffer the caller frees. The payload
    // must inflate to exactly the header's length. The caller's buffer is never changed.
    static int inflateKTZBuffer(const unsigned char* buffer, ssize_t len, unsigned char** out);

    // A zlib or gzip stream (told apart by its header), with a first output guess of 256 KB.
    static ssize_t inflateMemory(unsigned char* in, ssize_t inLength, unsigned char** out);
    // The inflated length, with *out a malloc'ed buffer the caller frees (possibly larger
    // than the length). The buffer starts at the hint (at least 1 byte) and doubles.
    static ssize_t inflateMemoryWithHint(unsigned char* in, ssize_t inLength, unsigned char** out,
                                         ssize_t outLengthHint);
};

}  // namespace kite
