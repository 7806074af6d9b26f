#pragma once

#include "kite/2d/Layer.h"

// The reminder that no save-point prop is left: open the shop or close the notice. It never
// resumes the director; the shop does when it closes. Modal: it claims every touch that
// reaches it.
class RemindLayer : public kite::Layer {
public:
    // One reference, neither initialised nor autoreleased: the creator calls init and adds it.
    static RemindLayer* create();
    bool init() override;
    bool onTouchBegan(kite::Touch* touch, kite::Event* event) override;
    void onTouchMoved(kite::Touch* touch, kite::Event* event) override;
    void onTouchEnded(kite::Touch* touch, kite::Event* event) override;

    void menuConfirmCallback(kite::Ref* sender);
    void menuCancelCallback(kite::Ref* sender);
};
