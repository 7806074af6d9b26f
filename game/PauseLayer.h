#pragma once

#include "kite/2d/Layer.h"

// The pause overlay (blank until built).
class PauseLayer : public kite::Layer {
public:
    // One reference, neither initialised nor autoreleased: the creator calls init and adds it.
    static PauseLayer* create();
    bool init() override;
};
