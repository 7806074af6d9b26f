/*
 * A textured command's drawing inputs (texture, program state and blending) together with their
 * batching ID, which is hashed again only when set() changes one of them.
 */
#include "kite/renderer/Material.h"

#include "kite/renderer/GLProgramState.h"
#include "kite/renderer/GLStateCache.h"
#include "kite/renderer/MaterialID.h"

namespace kite {

void Material::set(GLuint textureID, GLProgramState* programState, const BlendFunc& blend) {
    // Setting the same three values again skips the hash.
    if (_textureID == textureID && _blend.src == blend.src && _blend.dst == blend.dst &&
        _programState == programState) {
        return;
    }
    _textureID = textureID;
    _blend = blend;
    _programState = programState;
    _id = materialID(_programState, _textureID, _blend);
}

void Material::use(const Mat4& modelView) const {
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blend.src, _blend.dst);
    // Without a program state, the texture and blending are still set.
    if (_programState) {
        _programState->apply(modelView);
    }
}

}  // namespace kite
