/*
 * Records a texture atlas, program, blend function and model-view at init, and replays them as one
 * atlas draw when the renderer executes the command.
 */
#include "kite/renderer/BatchCommand.h"

#include "kite/renderer/GLProgram.h"
#include "kite/renderer/GLStateCache.h"
#include "kite/renderer/Texture2D.h"
#include "kite/renderer/TextureAtlas.h"

namespace kite {

BatchCommand::BatchCommand() {
    _type = Type::BATCH_COMMAND;
}

void BatchCommand::init(float globalOrder, GLProgram* shader, const BlendFunc& blendType,
                        TextureAtlas* textureAtlas, const Mat4& modelView, uint32_t flags) {
    RenderCommand::init(globalOrder, modelView, flags);
    Texture2D* texture = textureAtlas ? textureAtlas->getTexture() : nullptr;
    // The texture name is taken now; a null atlas or texture gives 0.
    _textureID = texture ? texture->getName() : 0;
    _shader = shader;
    _blendType = blendType;
    _textureAtlas = textureAtlas;
    _mv = modelView;
}

void BatchCommand::execute() const {
    if (!_shader || !_textureAtlas) {
        return;
    }
    // use comes first because GL sets uniforms on the current program.
    _shader->use();
    _shader->setUniformsForBuiltins(_mv);
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    _textureAtlas->drawQuads();
}

}  // namespace kite
