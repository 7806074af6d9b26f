/*
 * Fills the ordering fields that every command shares, which the render queue uses to place and
 * sort it.
 */
#include "kite/renderer/RenderCommand.h"

#include "kite/2d/Camera.h"

namespace kite {

void RenderCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags) {
    _globalOrder = globalZOrder;
    if (flags & FLAGS_RENDER_AS_3D) {
        _is3D = true;
        // Without a visited camera, the depth from an earlier init stays.
        if (const Camera* camera = Camera::getVisitingCamera()) {
            _depth = camera->getDepthInView(modelViewTransform);
        }
    } else {
        _is3D = false;
        _depth = 0.0f;
    }
}

}  // namespace kite
