#pragma once

#include "game/Layout.h"
#include "kite/2d/Layer.h"
#include "kite/2d/Sprite.h"
#include "kite/base/Vector.h"

// The success overlay: the time the won level took, its stars, and the way on to the next
// level.
class ShadeLayer : public kite::Layer {
public:
    // One reference, neither initialised nor autoreleased: the creator calls init and adds it.
    static ShadeLayer* create();
    ~ShadeLayer() override;
    bool init() override;
    bool onTouchBegan(kite::Touch* touch, kite::Event* event) override;
    void onTouchMoved(kite::Touch* touch, kite::Event* event) override;
    void onTouchEnded(kite::Touch* touch, kite::Event* event) override;

    // Posts "succeefulUI" with the ring count the next level starts with, then removes the
    // overlay; the director stays paused for the play scene's reload to resume. After the
    // last level there is no next one: the director resumes and "backSelectLevel" is posted.
    void menuNextCallback(kite::Ref* sender);

private:
    ShadeLayer() = default;

    void addTime(const layout::Screen& screen, int seconds);

    kite::Size _visibleSize;
    kite::Vector<kite::Sprite*> _stars;
    int _level = 0;
};
