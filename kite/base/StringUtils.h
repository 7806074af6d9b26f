#pragma once

#include <string>

namespace kite {
namespace StringUtils {

// printf into a string of at most 102399 characters (longer output is cut). Answers the empty
// string when the working buffer cannot be allocated.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace StringUtils
}  // namespace kite
