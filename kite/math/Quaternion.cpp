#include "kite/math/Quaternion.h"

#include "kite/math/Mat4.h"

namespace kite {

bool Quaternion::createFromRotationMatrix(const Mat4& m, Quaternion* dst) {
    return m.getRotation(dst);
}

}  // namespace kite
