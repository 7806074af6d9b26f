#pragma once

#include <functional>

#include "kite/renderer/RenderCommand.h"

namespace kite {

// Runs its function at its place in the drawing order, after what was batched before it
// has been drawn. Nodes that draw with their own GL calls use it.
class CustomCommand : public RenderCommand {
public:
    CustomCommand();

    using RenderCommand::init;
    // Sets only the global order; the 3D flag and depth stay as they were.
    void init(float globalZOrder);

    // Calls the function when one is set.
    void execute();

    std::function<void()> func;
};

}  // namespace kite
