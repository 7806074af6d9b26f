#pragma once

#include "host/Screen.h"

namespace kite {

// The dots per inch of a screen: its scale (1 when it gives none) times the base of its idiom,
// 132 for a tablet, 163 for a phone or a device that cannot tell, 160 for any other.
int dotsPerInch(const host::Screen& screen);

}  // namespace kite
