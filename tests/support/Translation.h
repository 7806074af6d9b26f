#pragma once

#include "kite/math/Mat4.h"

namespace kite_test {

// The matrix that moves by (x, y, z).
inline kite::Mat4 translation(float x, float y = 0, float z = 0) {
    kite::Mat4 m;
    kite::Mat4::createTranslation(x, y, z, &m);
    return m;
}

}  // namespace kite_test
