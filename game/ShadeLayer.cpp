#include "game/ShadeLayer.h"

#include <new>

ShadeLayer* ShadeLayer::create() {
    return new (std::nothrow) ShadeLayer();
}

bool ShadeLayer::init() {
    return kite::Layer::init();
}
