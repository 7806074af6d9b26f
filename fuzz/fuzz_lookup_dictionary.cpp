// The filename lookup dictionary file, then a lookup through whatever it installed.
#include <cstdint>

#include "fuzz/FuzzScratch.h"
#include "kite/platform/FileUtils.h"

// Makes the scratch folders and sets the folder variables once, before any input runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kite_fuzz::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = kite_fuzz::writeScratchFile("lookup.plist", data, size);
    kite::FileUtils* files = kite::FileUtils::getInstance();
    // Clears the mapping an earlier input installed, so the lookups depend only on this input.
    files->setFilenameLookupDictionary({});
    files->loadFilenameLookupDictionaryFromFile(path);
    // One lookup by a bare name, and one relative to another file's path.
    files->fullPathForFilename("logo.png");
    files->fullPathFromRelativeFile("logo.png", "/levels/one.json");
    return 0;
}
