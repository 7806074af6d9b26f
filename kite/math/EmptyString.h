#pragma once

#include <string>

namespace kite {

// A shared empty string, for getters that answer a reference when there is nothing.
extern const std::string STD_STRING_EMPTY;

}  // namespace kite
