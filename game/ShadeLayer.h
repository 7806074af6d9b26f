#pragma once

#include "kite/2d/Layer.h"

// The success overlay (blank until built).
class ShadeLayer : public kite::Layer {
public:
    // One reference, neither initialised nor autoreleased: the creator calls init and adds it.
    static ShadeLayer* create();
    bool init() override;
};
