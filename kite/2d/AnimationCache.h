#pragma once

#include <string>

#include "kite/base/Map.h"
#include "kite/base/Ref.h"

namespace kite {

class Animation;

// The animations known by name.
class AnimationCache : public Ref {
public:
    // Made on first use.
    static AnimationCache* getInstance();
    // Releases the singleton; the next getInstance starts afresh.
    static void destroyInstance();

    // Stored under the name (retained), in place of what the name held.
    void addAnimation(Animation* animation, const std::string& name);
    // The animation of that name, or null.
    Animation* getAnimation(const std::string& name) const;

private:
    AnimationCache() = default;
    ~AnimationCache() override = default;

    Map<std::string, Animation*> _animations;
};

}  // namespace kite
