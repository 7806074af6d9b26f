/*
 * Recycles the indices of the renderer's extra render queues. Freed indices go onto a stack and
 * are reused last-in first-out. A new queue is created only when the stack is empty. _groupMapping
 * records which indices are currently handed out.
 */
#include "kite/renderer/GroupCommandManager.h"

#include "kite/renderer/Renderer.h"

namespace kite {

GroupCommandManager::GroupCommandManager(Renderer* renderer) : _renderer(renderer) {
    _groupMapping.max_load_factor(1.0f);
}

int32_t GroupCommandManager::getGroupID() {
    int32_t id;
    if (!_unusedIDs.empty()) {
        id = _unusedIDs.back();
        _unusedIDs.pop_back();
    } else {
        id = _renderer->createRenderQueue();
    }
    _groupMapping[id] = true;
    return id;
}

void GroupCommandManager::releaseGroupID(int32_t groupID) {
    auto it = _groupMapping.find(groupID);
    // Unknown or already released indices are ignored, so releasing the same index twice pushes it
    // only once.
    if (it == _groupMapping.end() || !it->second) {
        return;
    }
    it->second = false;
    _unusedIDs.push_back(groupID);
}

}  // namespace kite
