/*
 * Stores quads for the renderer to batch, with texture, program state and blend function kept in a
 * material whose ID decides which commands share a draw call.
 */
#include "kite/renderer/QuadCommand.h"

namespace kite {

QuadCommand::QuadCommand() {
    _type = Type::QUAD_COMMAND;
}

void QuadCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                       const BlendFunc& blendType, const V3F_C4B_T2F_Quad* quads,
                       ptrdiff_t quadCount, const Mat4& modelView, uint32_t flags) {
    RenderCommand::init(globalOrder, modelView, flags);
    _quadsCount = quadCount;
    _quads = quads;
    _mv = modelView;
    _material.set(textureID, glProgramState, blendType);
}

void QuadCommand::useMaterial() const {
    _material.use(_mv);
}

}  // namespace kite
