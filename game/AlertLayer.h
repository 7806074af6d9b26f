#pragma once

#include "kite/2d/Layer.h"

// The save-point alert (blank until built).
class AlertLayer : public kite::Layer {
public:
    // One reference, neither initialised nor autoreleased: the creator calls init and adds it.
    static AlertLayer* create();
    bool init() override;
};
