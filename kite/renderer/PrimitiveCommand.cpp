/*
 * Records a texture, a blend function, a program state and a primitive with a model-view, and
 * applies them in that order before drawing when the renderer executes the command.
 */
#include "kite/renderer/PrimitiveCommand.h"

#include "kite/renderer/GLProgramState.h"
#include "kite/renderer/GLStateCache.h"
#include "kite/renderer/Primitive.h"

namespace kite {

PrimitiveCommand::PrimitiveCommand() {
    _type = Type::PRIMITIVE_COMMAND;
}

void PrimitiveCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                            const BlendFunc& blendType, Primitive* primitive, const Mat4& modelView,
                            uint32_t flags) {
    // The base stores the global order and, for 3D, the camera depth that place the command in its
    // queue.
    RenderCommand::init(globalOrder, modelView, flags);
    _textureID = textureID;
    _glProgramState = glProgramState;
    _blendType = blendType;
    _primitive = primitive;
    _mv = modelView;
}

void PrimitiveCommand::execute() const {
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    // A null program state or primitive is skipped, but the texture and blend function are still
    // set.
    if (_glProgramState) {
        _glProgramState->apply(_mv);
    }
    if (_primitive) {
        _primitive->draw();
    }
}

}  // namespace kite
