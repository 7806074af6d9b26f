#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "kite/math/BlendFunc.h"
#include "kite/math/Mat4.h"

namespace kite {

class GLProgramState;

// What a textured command draws with: texture, program state and blending, with the batching
// key that is worked out again only when one of them changes.
class Material {
public:
    void set(GLuint textureID, GLProgramState* programState, const BlendFunc& blend);
    // Binds the texture, sets the blending and applies the program state with the model-view.
    void use(const Mat4& modelView) const;

    uint32_t getID() const { return _id; }
    GLuint getTextureID() const { return _textureID; }
    GLProgramState* getGLProgramState() const { return _programState; }
    const BlendFunc& getBlendFunc() const { return _blend; }

private:
    uint32_t _id = 0;
    GLuint _textureID = 0;
    GLProgramState* _programState = nullptr;
    BlendFunc _blend = BlendFunc::DISABLE;
};

}  // namespace kite
