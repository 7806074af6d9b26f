#include "game/GameScene.h"

#include <new>

#include "kite/2d/Scene.h"

kite::Scene* GameScene::createScene() {
    kite::Scene* scene = kite::Scene::create();
    if (scene) {
        if (GameScene* layer = create()) {
            scene->addChild(layer);
        }
    }
    return scene;
}

GameScene* GameScene::create() {
    auto* layer = new (std::nothrow) GameScene();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool GameScene::init() {
    return kite::Layer::init();
}
