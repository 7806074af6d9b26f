#include "game/RemindLayer.h"

#include <new>

RemindLayer* RemindLayer::create() {
    return new (std::nothrow) RemindLayer();
}

bool RemindLayer::init() {
    return kite::Layer::init();
}
