#pragma once

namespace kite {
namespace utils {

// Reads a decimal number as the C library's atof does, in the "C" locale, keeping at most 7
// digits after the point (an exponent is kept whole). Only the first 255 characters are read;
// a null text gives 0.0.
double atof(const char* text);

}  // namespace utils
}  // namespace kite
