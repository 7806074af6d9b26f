/*
 * The destructor tears down the script engine manager before the autorelease pools.
 */
#include "kite/platform/ApplicationProtocol.h"

#include "kite/base/PoolManager.h"
#include "kite/base/ScriptEngineManager.h"

namespace kite {

ApplicationProtocol::~ApplicationProtocol() {
    ScriptEngineManager::destroyInstance();
    PoolManager::destroyInstance();
}

}  // namespace kite
