#include "tests/support/EngineReset.h"

#include "host/Clock.h"
#include "kite/base/AutoreleasePool.h"
#include "kite/base/Director.h"
#include "kite/base/PoolManager.h"
#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/GLStateCache.h"

namespace kite_test {

void resetEngine() {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    kite::Director::getInstance()->purgeDirector();
    kite::PoolManager::destroyInstance();
    // A new context starts on texture unit 0, and the purge's invalidation keeps the unit the
    // cache last selected. It leaves unit 0's texture unknown, so this bind reaches GL and the
    // cache names unit 0 again.
    kite::GL::bindTexture2DN(0, 0);
    kite::gl = kite::GLFunctions{};
    host::Clock::useSystemClock();
}

}  // namespace kite_test
