#include "kite/math/MathBase.h"

namespace kite {

int ktNextPOT(int x) {
    // Unsigned, so that 0 wraps through all ones back to 0 without overflow.
    unsigned int v = static_cast<unsigned int>(x) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1u);
}

}  // namespace kite
