// The preload list "loadPicture.xml": parsing, the walk over its elements and the picture
// and resource-name tests.
#include <cstddef>
#include <cstdint>

#include "game/LogoScene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LogoScene::readPreloadList(reinterpret_cast<const char*>(data), size);
    return 0;
}
