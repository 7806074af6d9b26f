#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>

#include "kite/math/BlendFunc.h"
#include "kite/math/Mat4.h"
#include "kite/math/Vertex.h"
#include "kite/renderer/Material.h"
#include "kite/renderer/RenderCommand.h"

namespace kite {

class GLProgramState;

// Draws an array of textured quads with one texture, program state and blend function.
// Consecutive quad commands of the same material are drawn with one GL draw call.
class QuadCommand : public RenderCommand {
public:
    QuadCommand();

    // The quads are neither copied nor owned: they must stay valid and unchanged until the
    // frame has been rendered. The program state is not retained either.
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
              const BlendFunc& blendType, const V3F_C4B_T2F_Quad* quads, ptrdiff_t quadCount,
              const Mat4& modelView, uint32_t flags);

    // Binds the texture, sets the blend function and applies the program state.
    void useMaterial() const;

    // Equal for commands that can share a draw call; 0 for one that never batches (its
    // program state has uniforms of its own).
    uint32_t getMaterialID() const { return _material.getID(); }
    GLuint getTextureID() const { return _material.getTextureID(); }
    GLProgramState* getGLProgramState() const { return _material.getGLProgramState(); }
    const BlendFunc& getBlendType() const { return _material.getBlendFunc(); }
    const V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    ptrdiff_t getQuadCount() const { return _quadsCount; }
    const Mat4& getModelView() const { return _mv; }

private:
    Material _material;
    const V3F_C4B_T2F_Quad* _quads = nullptr;
    ptrdiff_t _quadsCount = 0;
    Mat4 _mv;
};

}  // namespace kite
