#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>

#include "kite/math/BlendFunc.h"
#include "kite/math/Mat4.h"
#include "kite/math/Vec4.h"
#include "kite/renderer/RenderCommand.h"

namespace kite {

class GLProgramState;

// Draws indexed geometry from GL buffers that its caller owns, with its own cull-face and
// depth state. Consecutive mesh commands of one material ID share the binding of texture,
// blending and buffers, and each draws with its own model-view, colour and lights.
class MeshCommand : public RenderCommand {
public:
    MeshCommand();
    // Deletes the vertex-array object, which needs the GL context.
    ~MeshCommand() override;
    MeshCommand(const MeshCommand&) = delete;
    MeshCommand& operator=(const MeshCommand&) = delete;

    // The program state is not retained and the buffers stay the caller's: all must live until
    // the frame has been rendered. The program state's attributes describe the vertex buffer;
    // where vertex-array objects are in use they are recorded in one the first time the mesh
    // starts a batch, and recorded again only after init names other buffers or another state.
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
              const BlendFunc& blendType, GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive,
              GLenum indexFormat, ptrdiff_t indexCount, const Mat4& modelView, uint32_t flags);

    // The GL state the mesh wants while it draws; what was there before comes back after it.
    void setCullFaceEnabled(bool enabled);
    void setCullFace(GLenum cullFace);
    void setDepthTestEnabled(bool enabled);
    void setDepthWriteEnabled(bool enabled);
    // Sent as "u_color"; the running scene's lights may tint it.
    void setDisplayColor(const Vec4& color) { _displayColor = color; }
    // Rows of vec4 sent as "u_matrixPalette"; not copied until drawn.
    void setMatrixPalette(const Vec4* matrixPalette) { _matrixPalette = matrixPalette; }
    void setMatrixPaletteSize(int size) { _matrixPaletteSize = size; }
    // Lights whose flag shares no bit with the mask leave the mesh alone.
    void setLightMask(uint32_t lightMask) { _lightMask = lightMask; }

    // Equal for meshes that draw from the same texture, blending, program state, buffers and
    // render state, which may therefore share one preBatchDraw.
    uint32_t getMaterialID() const { return _materialID; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    GLuint getVertexBuffer() const { return _vertexBuffer; }
    GLuint getIndexBuffer() const { return _indexBuffer; }
    ptrdiff_t getIndexCount() const { return _indexCount; }

    // Draws alone: render state, material, buffers, uniforms and lights, then restores the
    // render state and unbinds the buffers.
    void execute();
    // A batch: preBatchDraw once, batchDraw for each mesh of the material, postBatchDraw once.
    void preBatchDraw();
    void batchDraw();
    void postBatchDraw();

    // Deletes the vertex-array object, if one was built.
    void releaseVAO();

private:
    void updateMaterialID();
    void buildVAO();
    void applyRenderState();
    void restoreRenderState();
    // "u_color" and the matrix palette into the program state.
    void setUniformValues();
    // Sent straight to the program, after the state's uniforms.
    void setLightUniforms();
    void drawElements();

    GLuint _textureID = 0;
    GLProgramState* _glProgramState = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    const Vec4* _matrixPalette = nullptr;
    int _matrixPaletteSize = 0;
    uint32_t _materialID = 0;
    GLuint _vao = 0;
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
    GLenum _primitive = GL_TRIANGLES;
    GLenum _indexFormat = GL_UNSIGNED_SHORT;
    ptrdiff_t _indexCount = 0;

    bool _cullFaceEnabled = false;
    GLenum _cullFace = GL_BACK;
    bool _depthTestEnabled = false;
    bool _depthWriteEnabled = false;
    bool _renderStateCullFaceEnabled = false;
    GLenum _renderStateCullFace = GL_BACK;
    bool _renderStateDepthTest = false;
    bool _renderStateDepthWrite = false;

    Mat4 _mv;
    Vec4 _displayColor = Vec4(1, 1, 1, 1);
    uint32_t _lightMask = 0xFFFFFFFFu;
};

}  // namespace kite
