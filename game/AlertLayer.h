#pragma once

#include "kite/2d/Layer.h"

namespace kite {
class Sprite;
}

// The save-point alert, shown by the level selection over a level that is not a save point:
// start the level by spending a save-point prop (the level selection spends it on "alertUI"),
// or go back to the nearest save point below it. Modal: it claims every touch that reaches it.
class AlertLayer : public kite::Layer {
public:
    // One reference, neither initialised nor autoreleased: the creator calls init and adds it.
    static AlertLayer* create();
    bool init() override;
    bool onTouchBegan(kite::Touch* touch, kite::Event* event) override;
    void onTouchMoved(kite::Touch* touch, kite::Event* event) override;
    void onTouchEnded(kite::Touch* touch, kite::Event* event) override;

    void menuConfirmCallback(kite::Ref* sender);
    void menuCancelCallback(kite::Ref* sender);

private:
    // The nearest save point below the level, level 1 at the latest.
    static int lastSavePointBefore(int level);
};

// What the game's modal overlays share.
namespace overlay {

// The dimming picture stretched over the visible area, at z 0; null, with a log line, when
// the picture cannot be loaded.
kite::Sprite* addDimmingBackground(kite::Layer* layer, const char* file);
// A picture at a place, scale and z; null, with a log line, when it cannot be loaded.
kite::Sprite* addPicture(kite::Layer* layer, const char* file, float x, float y, float scale,
                         int z);
// Binds a swallowing one-by-one listener to the layer's own touch handlers, so that the
// layer claims every touch that its children leave.
void claimEveryTouch(kite::Layer* layer);

}  // namespace overlay
