/*
 * equals compares each member with an absolute tolerance of kMathEpsilon, not one scaled to the
 * values.
 */
#include "kite/math/Size.h"

#include <cmath>

#include "kite/math/MathBase.h"

namespace kite {

const Size Size::ZERO(0.0f, 0.0f);

void Size::setSize(float w, float h) {
    width = w;
    height = h;
}

bool Size::equals(const Size& other) const {
    return std::fabs(width - other.width) < kMathEpsilon &&
           std::fabs(height - other.height) < kMathEpsilon;
}

}  // namespace kite
