#include "game/AlertLayer.h"

#include <new>

AlertLayer* AlertLayer::create() {
    return new (std::nothrow) AlertLayer();
}

bool AlertLayer::init() {
    return kite::Layer::init();
}
