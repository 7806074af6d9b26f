// The level data file "myhero.json": all three readers over the same bytes.
#include <cstdint>

#include "fuzz/FuzzScratch.h"
#include "game/LevelData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kite_fuzz::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kite_fuzz::writeScratchFile("resources/myhero.json", data, size);
    LevelData::paeseXml(1);
    LevelData::paeseLevelSmallPicture(1);
    LevelData::paeseLevelShape(1);
    return 0;
}
