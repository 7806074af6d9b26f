/*
 * Splits commands into five groups by global order, 3D flag and transparency, sorts the groups
 * that need it, and saves and restores the depth and cull state around a queue's drawing.
 */
#include "kite/renderer/RenderQueue.h"

#include <algorithm>

#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/RenderCommand.h"

namespace kite {

void RenderQueue::push_back(RenderCommand* command) {
    const float z = command->getGlobalOrder();
    // NaN fails both comparisons and falls through to the 0 cases; for example, order -1 goes to
    // the negative group, and order 0 with the 3D flag and transparency goes to the transparent
    // group.
    if (z < 0) {
        _commands[GLOBALZ_NEG].push_back(command);
    } else if (z > 0) {
        _commands[GLOBALZ_POS].push_back(command);
    } else if (!command->is3D()) {
        _commands[GLOBALZ_ZERO].push_back(command);
    } else if (command->isTransparent()) {
        _commands[TRANSPARENT_3D].push_back(command);
    } else {
        _commands[OPAQUE_3D].push_back(command);
    }
}

void RenderQueue::sort() {
    // Greater depth first; the opaque and 2D zero groups are not sorted and draw in the order they
    // were added.
    std::stable_sort(_commands[TRANSPARENT_3D].begin(), _commands[TRANSPARENT_3D].end(),
                     [](const RenderCommand* a, const RenderCommand* b) {
                         return a->getDepth() > b->getDepth();
                     });
    const auto byGlobalOrder = [](const RenderCommand* a, const RenderCommand* b) {
        return a->getGlobalOrder() < b->getGlobalOrder();
    };
    std::stable_sort(_commands[GLOBALZ_NEG].begin(), _commands[GLOBALZ_NEG].end(), byGlobalOrder);
    std::stable_sort(_commands[GLOBALZ_POS].begin(), _commands[GLOBALZ_POS].end(), byGlobalOrder);
}

void RenderQueue::clear() {
    for (auto& group : _commands) {
        group.clear();
    }
}

size_t RenderQueue::size() const {
    size_t total = 0;
    for (const auto& group : _commands) {
        total += group.size();
    }
    return total;
}

void RenderQueue::saveRenderState() {
    // Read from GL before the queue draws, so the depth and cull changes each group makes can be
    // undone afterwards.
    _isDepthEnabled = gl.isEnabled(GL_DEPTH_TEST) == GL_TRUE;
    _isCullEnabled = gl.isEnabled(GL_CULL_FACE) == GL_TRUE;
    GLboolean depthWrite = GL_FALSE;
    gl.getBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    _isDepthWrite = depthWrite == GL_TRUE;
}

void RenderQueue::restoreRenderState() {
    if (_isCullEnabled) {
        gl.enable(GL_CULL_FACE);
    } else {
        gl.disable(GL_CULL_FACE);
    }
    if (_isDepthEnabled) {
        gl.enable(GL_DEPTH_TEST);
    } else {
        gl.disable(GL_DEPTH_TEST);
    }
    gl.depthMask(_isDepthWrite ? GL_TRUE : GL_FALSE);
}

}  // namespace kite
