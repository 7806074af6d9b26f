#include "game/PauseLayer.h"

#include <new>

PauseLayer* PauseLayer::create() {
    return new (std::nothrow) PauseLayer();
}

bool PauseLayer::init() {
    return kite::Layer::init();
}
