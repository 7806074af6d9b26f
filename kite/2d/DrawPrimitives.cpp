/*
 * Keeps the module's single state in a function-local static that is built on first use.
 */
#include "kite/2d/DrawPrimitives.h"

namespace kite {
namespace DrawPrimitives {

State& state() {
    static State module;
    return module;
}

void free() {
    State& module = state();
    module.program.reset();
    module.initialized = false;
}

}  // namespace DrawPrimitives
}  // namespace kite
