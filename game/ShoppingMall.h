#pragma once

#include "kite/2d/Layer.h"

namespace kite {
class Scene;
}

// The prop shop (a blank layer until its offers are built).
class ShoppingMall : public kite::Layer {
public:
    static kite::Scene* createScene();
    static ShoppingMall* create();
    bool init() override;
};
