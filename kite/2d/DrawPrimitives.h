#pragma once

#include "kite/base/RefPtr.h"
#include "kite/math/Color.h"
#include "kite/renderer/GLProgram.h"

namespace kite {

// What is left of the module that draws points, lines and polygons straight through GL: the
// state it shares, which the director's tear-down frees. Nothing here draws through it, so
// nothing makes its program or changes its colour.
namespace DrawPrimitives {

struct State {
    // The program primitives are drawn with, once made.
    RefPtr<GLProgram> program;
    bool initialized = false;
    Color4F color{1, 1, 1, 1};
};

// The module's one state.
State& state();

// Releases the shared program if one was made and marks the module uninitialised.
void free();

}  // namespace DrawPrimitives
}  // namespace kite
