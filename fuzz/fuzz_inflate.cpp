// inflateMemory over zlib and gzip streams, with the default first guess and with a tiny one
// that makes the output grow many times.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kite/base/ZipUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> input(data, data + size);
    auto length = static_cast<ssize_t>(input.size());
    kite::ZipUtils::isGZipBuffer(input.data(), length);

    unsigned char* out = nullptr;
    kite::ZipUtils::inflateMemory(input.data(), length, &out);
    std::free(out);

    ssize_t hint = size > 0 ? 1 + data[0] % 64 : 1;
    kite::ZipUtils::inflateMemoryWithHint(input.data(), length, &out, hint);
    std::free(out);
    return 0;
}
