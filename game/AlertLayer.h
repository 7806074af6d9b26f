#pragma once

#include "kite/2d/Layer.h"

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
