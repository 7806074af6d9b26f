#include "kite/renderer/QuadCommand.h"

#include "kite/renderer/GLProgramState.h"
#include "kite/renderer/GLStateCache.h"
#include "kite/renderer/MaterialID.h"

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
    if (_textureID != textureID || _blendType.src != blendType.src ||
        _blendType.dst != blendType.dst || _glProgramState != glProgramState) {
        _textureID = textureID;
        _blendType = blendType;
        _glProgramState = glProgramState;
        _materialID = materialID(_glProgramState, _textureID, _blendType);
    }
}

void QuadCommand::useMaterial() const {
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (_glProgramState) {
        _glProgramState->apply(_mv);
    }
}

}  // namespace kite
