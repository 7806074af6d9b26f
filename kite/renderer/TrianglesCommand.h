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

// Draws indexed triangles with one texture, program state and blend function; batched like
// quad commands, in the renderer's triangle buffers.
class TrianglesCommand : public RenderCommand {
public:
    // Not owned; valid until the frame has been rendered. Indices count from 0 within
    // these vertices.
    struct Triangles {
        const V3F_C4B_T2F* verts = nullptr;
        const unsigned short* indices = nullptr;
        ptrdiff_t vertCount = 0;
        ptrdiff_t indexCount = 0;
    };

    TrianglesCommand();

    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
              const BlendFunc& blendType, const Triangles& triangles, const Mat4& modelView,
              uint32_t flags);

    void useMaterial() const;

    uint32_t getMaterialID() const { return _material.getID(); }
    GLuint getTextureID() const { return _material.getTextureID(); }
    GLProgramState* getGLProgramState() const { return _material.getGLProgramState(); }
    const BlendFunc& getBlendType() const { return _material.getBlendFunc(); }
    const Triangles& getTriangles() const { return _triangles; }
    const Mat4& getModelView() const { return _mv; }

private:
    Material _material;
    Triangles _triangles;
    Mat4 _mv;
};

}  // namespace kite
