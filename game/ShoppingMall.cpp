#include "game/ShoppingMall.h"

#include <new>

#include "kite/2d/Scene.h"

kite::Scene* ShoppingMall::createScene() {
    kite::Scene* scene = kite::Scene::create();
    if (scene) {
        if (ShoppingMall* layer = create()) {
            scene->addChild(layer);
        }
    }
    return scene;
}

ShoppingMall* ShoppingMall::create() {
    auto* layer = new (std::nothrow) ShoppingMall();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool ShoppingMall::init() {
    return kite::Layer::init();
}
