/*
 * Named events all have type CUSTOM; their user data starts null.
 */
#include "kite/base/EventCustom.h"

namespace kite {

EventCustom::EventCustom(const std::string& eventName)
    : Event(Type::CUSTOM), _eventName(eventName) {}

}  // namespace kite
