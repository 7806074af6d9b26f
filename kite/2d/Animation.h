#pragma once

#include "kite/base/Ref.h"
#include "kite/base/Vector.h"

namespace kite {

class SpriteFrame;

// A sequence of sprite frames, shown one after another.
class Animation : public Ref {
public:
    // Empty; null when the allocation fails.
    static Animation* create();

    // Retained.
    void addSpriteFrame(SpriteFrame* frame);
    const Vector<SpriteFrame*>& getFrames() const { return _frames; }

private:
    Animation() = default;

    Vector<SpriteFrame*> _frames;
};

}  // namespace kite
