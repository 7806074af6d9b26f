#pragma once

#include "kite/2d/Layer.h"

// The failure overlay (blank until built).
class FailedShadeLayer : public kite::Layer {
public:
    // One reference, neither initialised nor autoreleased: the creator calls init and adds it.
    static FailedShadeLayer* create();
    bool init() override;
};
