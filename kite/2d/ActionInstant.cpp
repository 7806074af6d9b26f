#include "kite/2d/ActionInstant.h"

namespace kite {

void ActionInstant::step(float) {
    update(1.0f);
}

}  // namespace kite
