// Property lists from memory, XML and binary, into engine values.
#include <climits>
#include <cstdint>

#include "fuzz/FuzzScratch.h"
#include "kite/platform/FileUtils.h"

// Called once before any input is parsed, so the scratch folder is set up before the first input
// runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kite_fuzz::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // getValueMapFromData takes an int length, so inputs longer than INT_MAX are skipped rather
    // than cut short by the cast.
    if (size > INT_MAX) {
        return 0;
    }
    // The returned map is discarded; only the parse itself is exercised.
    kite::FileUtils::getInstance()->getValueMapFromData(reinterpret_cast<const char*>(data),
                                                        static_cast<int>(size));
    return 0;
}
