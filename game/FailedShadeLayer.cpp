#include "game/FailedShadeLayer.h"

#include <new>

FailedShadeLayer* FailedShadeLayer::create() {
    return new (std::nothrow) FailedShadeLayer();
}

bool FailedShadeLayer::init() {
    return kite::Layer::init();
}
