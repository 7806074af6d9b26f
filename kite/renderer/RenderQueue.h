#pragma once

#include <cstddef>
#include <vector>

namespace kite {

class RenderCommand;

// The commands of one render queue in five groups, drawn in this order with their own
// depth-buffer policy. The commands are not owned.
class RenderQueue {
public:
    enum QUEUE_GROUP {
        GLOBALZ_NEG = 0,  // global order below 0
        OPAQUE_3D = 1,    // global order 0, 3D, not transparent
        TRANSPARENT_3D = 2,
        GLOBALZ_ZERO = 3,  // global order 0, 2D
        GLOBALZ_POS = 4,   // global order above 0
        QUEUE_COUNT = 5,
    };

    // Places the command in its group; an order that is neither below nor above 0 (NaN
    // too) counts as 0.
    void push_back(RenderCommand* command);
    // Orders the transparent 3D group far to near and the negative and positive groups by
    // global order; equal keys keep the order in which they were added.
    void sort();
    void clear();

    size_t size() const;
    const std::vector<RenderCommand*>& getSubQueue(QUEUE_GROUP group) const {
        return _commands[group];
    }
    size_t getSubQueueSize(QUEUE_GROUP group) const { return _commands[group].size(); }

    // Remembers the depth test, cull face and depth write state, and puts it back.
    void saveRenderState();
    void restoreRenderState();

private:
    std::vector<RenderCommand*> _commands[QUEUE_COUNT];
    bool _isCullEnabled = false;
    bool _isDepthEnabled = false;
    bool _isDepthWrite = false;
};

}  // namespace kite
