#pragma once

#include "kite/2d/Layer.h"

// The reminder that no save-point prop is left (blank until built).
class RemindLayer : public kite::Layer {
public:
    // One reference, neither initialised nor autoreleased: the creator calls init and adds it.
    static RemindLayer* create();
    bool init() override;
};
