/*
 * Makes touch events with room for `kMaxTouches` touches reserved up front.
 */
#include "kite/base/EventTouch.h"

namespace kite {

EventTouch::EventTouch() : Event(Type::TOUCH) {
    _touches.reserve(kMaxTouches);
}

}  // namespace kite
