/*
 * Sets up a command that draws the given triangles with one material. init passes order,
 * model-view and flags to the base and keeps a copy of the Triangles struct, whose pointers still
 * refer to the caller's arrays. The material holds texture, program state and blend, and
 * useMaterial applies it with the stored model-view.
 */
#include "kite/renderer/TrianglesCommand.h"

namespace kite {

TrianglesCommand::TrianglesCommand() {
    _type = Type::TRIANGLES_COMMAND;
}

void TrianglesCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                            const BlendFunc& blendType, const Triangles& triangles,
                            const Mat4& modelView, uint32_t flags) {
    RenderCommand::init(globalOrder, modelView, flags);
    _triangles = triangles;
    _mv = modelView;
    _material.set(textureID, glProgramState, blendType);
}

void TrianglesCommand::useMaterial() const {
    _material.use(_mv);
}

}  // namespace kite
