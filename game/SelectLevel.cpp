#include "game/SelectLevel.h"

#include <new>

#include "kite/2d/Scene.h"

kite::Scene* SelectLevel::createScene() {
    kite::Scene* scene = kite::Scene::create();
    if (scene) {
        if (SelectLevel* layer = create()) {
            scene->addChild(layer);
        }
    }
    return scene;
}

SelectLevel* SelectLevel::create() {
    auto* layer = new (std::nothrow) SelectLevel();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool SelectLevel::init() {
    return kite::Layer::init();
}
