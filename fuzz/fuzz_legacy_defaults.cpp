// The legacy "UserDefault.xml": every getter reads, converts, migrates and prunes it.
#include <cstdint>

#include "fuzz/FuzzScratch.h"
#include "kite/base/UserDefault.h"

// Makes the scratch folders and sets the folder variables once, before any input runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kite_fuzz::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input replaces the file's bytes in full before the getters run.
    kite_fuzz::writeScratchFile("caches/UserDefault.xml", data, size);
    kite::UserDefault* defaults = kite::UserDefault::getInstance();
    // One getter for each value type, so every conversion path reads the file.
    defaults->getIntegerForKey("cLevel");
    defaults->getBoolForKey("sound", false);
    defaults->getFloatForKey("volume", 0.5f);
    defaults->getDoubleForKey("ratio", 0.0);
    defaults->getStringForKey("name", "");
    defaults->getDataForKey("blob", kite::Data());
    defaults->setIntegerForKey("comeInLevel", 1);
    return 0;
}
