// KTZ containers, plain and enciphered (with a key set, so that deciphering runs too).
#include <cstdint>
#include <cstdlib>

#include "kite/base/ZipUtils.h"

// The key the seed corpus's enciphered container was made with (fuzz/make_seeds.py).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kite::ZipUtils::setKTZKey(0x6b697465, 0x66757a7a, 0x2d6b6579, 0x00000001);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto length = static_cast<ssize_t>(size);
    if (!kite::ZipUtils::isKTZBuffer(data, length)) {
        return 0;
    }
    unsigned char* out = nullptr;
    kite::ZipUtils::inflateKTZBuffer(data, length, &out);
    std::free(out);
    return 0;
}
