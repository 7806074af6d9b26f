#pragma once

#include "kite/2d/Layer.h"

namespace kite {
class Scene;
}

// The level selection scene (a blank layer until its grid is built).
class SelectLevel : public kite::Layer {
public:
    static kite::Scene* createScene();
    static SelectLevel* create();
    bool init() override;
};
