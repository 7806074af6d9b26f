#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "kite/math/BlendFunc.h"
#include "kite/math/Mat4.h"
#include "kite/renderer/RenderCommand.h"

namespace kite {

class GLProgram;
class TextureAtlas;

// Draws every quad of a texture atlas from the atlas's own buffers, alone, at its place in the
// drawing order. The quads stay in the atlas's space: the program applies the model-view.
class BatchCommand : public RenderCommand {
public:
    BatchCommand();

    // Neither the program nor the atlas is retained: both must live until the frame has been
    // rendered. The texture is the atlas's at the time of the call.
    void init(float globalOrder, GLProgram* shader, const BlendFunc& blendType,
              TextureAtlas* textureAtlas, const Mat4& modelView, uint32_t flags);

    // Makes the program current with the model-view, binds the texture, sets the blend
    // function and draws the atlas's quads; nothing without a program or an atlas.
    void execute() const;

    GLuint getTextureID() const { return _textureID; }
    GLProgram* getGLProgram() const { return _shader; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }

private:
    GLuint _textureID = 0;
    GLProgram* _shader = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    TextureAtlas* _textureAtlas = nullptr;
    Mat4 _mv;
};

}  // namespace kite
