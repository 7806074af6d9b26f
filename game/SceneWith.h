#pragma once

#include "kite/2d/Scene.h"

// A new autoreleased scene holding one new layer of the type, added at z 0: the body of each
// scene's createScene. Null when the scene cannot be made; a layer whose create fails is left
// out.
template <typename Layer>
kite::Scene* sceneWith() {
    kite::Scene* scene = kite::Scene::create();
    if (scene) {
        if (Layer* layer = Layer::create()) {
            scene->addChild(layer);
        }
    }
    return scene;
}
