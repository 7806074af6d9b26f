/*
 * Keeps one process-wide sprite frame cache, created on first use, that holds frames by name in a
 * retaining map and falls back to an alias table when a name misses.
 */
#include "kite/2d/SpriteFrameCache.h"

#include <new>

#include "kite/2d/SpriteFrame.h"

namespace kite {
namespace {

SpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

constexpr size_t kInitialEntries = 20;

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!s_sharedSpriteFrameCache) {
        // On allocation failure getInstance returns null and tries again on the next call.
        s_sharedSpriteFrameCache = new (std::nothrow) SpriteFrameCache();
        if (s_sharedSpriteFrameCache) {
            s_sharedSpriteFrameCache->init();
        }
    }
    return s_sharedSpriteFrameCache;
}

void SpriteFrameCache::destroyInstance() {
    if (SpriteFrameCache* cache = s_sharedSpriteFrameCache) {
        s_sharedSpriteFrameCache = nullptr;
        cache->release();
    }
}

bool SpriteFrameCache::init() {
    _spriteFramesAliases.reserve(kInitialEntries);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) {
        _spriteFrames.insert(name, frame);
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    if (SpriteFrame* frame = _spriteFrames.at(name)) {
        return frame;
    }
    // Indexing the alias table inserts an empty entry for an unknown name; a name whose alias
    // converts to an empty string gives null.
    const std::string key = _spriteFramesAliases[name].asString();
    return key.empty() ? nullptr : _spriteFrames.at(key);
}

}  // namespace kite
