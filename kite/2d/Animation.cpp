/*
 * Creates empty, autoreleased animations and appends sprite frames to them in call order, skipping
 * null frames.
 */
#include "kite/2d/Animation.h"

#include <new>

#include "kite/2d/SpriteFrame.h"

namespace kite {

Animation* Animation::create() {
    auto* animation = new (std::nothrow) Animation();
    if (animation) {
        animation->autorelease();
    }
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) {
        _frames.pushBack(frame);
    }
}

}  // namespace kite
