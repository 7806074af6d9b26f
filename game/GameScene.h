#pragma once

#include "kite/2d/Layer.h"

namespace kite {
class Scene;
}

// The play scene (a blank layer until play is built).
class GameScene : public kite::Layer {
public:
    static kite::Scene* createScene();
    static GameScene* create();
    bool init() override;
};
