/*
 * Keeps one shared animation cache, built on the first getInstance call. destroyInstance clears
 * the pointer before releasing it, so a later getInstance builds a new cache. Animations are
 * stored and looked up by name in the map.
 */
#include "kite/2d/AnimationCache.h"

#include <new>

#include "kite/2d/Animation.h"

namespace kite {
namespace {

AnimationCache* s_sharedAnimationCache = nullptr;

}  // namespace

AnimationCache* AnimationCache::getInstance() {
    if (!s_sharedAnimationCache) {
        s_sharedAnimationCache = new (std::nothrow) AnimationCache();
    }
    return s_sharedAnimationCache;
}

void AnimationCache::destroyInstance() {
    if (AnimationCache* cache = s_sharedAnimationCache) {
        s_sharedAnimationCache = nullptr;
        cache->release();
    }
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    // Null animations are ignored, so a name never maps to null through this call.
    if (animation) {
        _animations.insert(name, animation);
    }
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    return _animations.at(name);
}

}  // namespace kite
