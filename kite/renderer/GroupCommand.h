#pragma once

#include <cstdint>

#include "kite/renderer/RenderCommand.h"

namespace kite {

// Draws a whole render queue of the renderer at its place in the drawing order: the
// commands added while that queue was pushed (Renderer::pushGroup) sort among themselves.
class GroupCommand : public RenderCommand {
public:
    GroupCommand();

    int32_t getRenderQueueID() const { return _renderQueueID; }
    // A queue index from the renderer's group command manager.
    void setRenderQueueID(int32_t renderQueueID) { _renderQueueID = renderQueueID; }

private:
    int32_t _renderQueueID = 0;
};

}  // namespace kite
