#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "kite/math/BlendFunc.h"
#include "kite/math/Mat4.h"
#include "kite/renderer/RenderCommand.h"

namespace kite {

class GLProgramState;
class Primitive;

// Draws a primitive with its own buffers, alone, at its place in the drawing order.
class PrimitiveCommand : public RenderCommand {
public:
    PrimitiveCommand();

    // Neither the program state nor the primitive is retained: both must live until the
    // frame has been rendered.
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
              const BlendFunc& blendType, Primitive* primitive, const Mat4& modelView,
              uint32_t flags);

    // Binds the texture, sets the blend function, applies the program state and draws.
    void execute() const;

    Primitive* getPrimitive() const { return _primitive; }

private:
    GLuint _textureID = 0;
    GLProgramState* _glProgramState = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    Primitive* _primitive = nullptr;
    Mat4 _mv;
};

}  // namespace kite
