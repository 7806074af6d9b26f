/*
 * Events record only their type here; the stop flag and target start cleared.
 */
#include "kite/base/Event.h"

namespace kite {

Event::Event(Type type) : _type(type) {}

Event::~Event() = default;

}  // namespace kite
