#pragma once

#include <string>
#include <unordered_set>

#include "kite/base/Map.h"
#include "kite/base/Ref.h"
#include "kite/base/Value.h"

namespace kite {

class SpriteFrame;

// The sprite frames known by name, with a table of other names for them.
class SpriteFrameCache : public Ref {
public:
    // Made on first use.
    static SpriteFrameCache* getInstance();
    // Releases the singleton; the next getInstance starts afresh.
    static void destroyInstance();

    // Stored under the name (retained), in place of what the name held.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame of that name, else the frame the name is another name for, else null. An
    // unknown name is remembered as an alias of nothing.
    SpriteFrame* getSpriteFrameByName(const std::string& name);

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache() override = default;

    bool init();

    Map<std::string, SpriteFrame*> _spriteFrames;
    ValueMap _spriteFramesAliases;
    std::unordered_set<std::string> _loadedFileNames;
};

}  // namespace kite
