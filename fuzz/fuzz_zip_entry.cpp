// One entry of a zip archive, read through minizip.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzScratch.h"
#include "kite/platform/FileUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kite_fuzz::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = kite_fuzz::writeScratchFile("archive.zip", data, size);
    kite::FileUtils* files = kite::FileUtils::getInstance();
    // Both entry names are looked up in the same archive bytes, one lookup each.
    for (const char* entry : {"data.bin", "stored.txt"}) {
        ssize_t length = 0;
        // Each returned buffer is freed right away, and the length is not read.
        std::free(files->getFileDataFromZip(path, entry, &length));
    }
    return 0;
}
