#pragma once

#include <GLES2/gl2.h>
#include <sys/types.h>

#include <string>

#include "kite/base/Ref.h"
#include "kite/base/RefPtr.h"
#include "kite/math/Vertex.h"

namespace kite {

class Texture2D;

// An array of quads drawn with one texture from vertex and index buffers of its own. The
// vertices are uploaded again only after the quads changed. GL thread only.
class TextureAtlas : public Ref {
public:
    // 16-bit indices reach 65536 vertices: 16384 quads.
    static constexpr ssize_t MAX_CAPACITY = 16384;

    TextureAtlas() = default;
    ~TextureAtlas() override;

    virtual std::string getDescription() const;

    bool initWithTexture(Texture2D* texture, ssize_t capacity);

    Texture2D* getTexture() const { return _texture; }
    // Retains the new texture and releases the old one.
    void setTexture(Texture2D* texture);
    // The caller may change the quads, so the atlas counts as changed.
    V3F_C4B_T2F_Quad* getQuads();
    ssize_t getTotalQuads() const { return _totalQuads; }
    ssize_t getCapacity() const { return _capacity; }

    // Indices are checked: a quad outside the capacity (or, for insertion, past the end or
    // into a full atlas) is refused with a log line.
    void updateQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index);
    void insertQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index);
    void removeQuadAtIndex(ssize_t index);
    // Refused when the total would leave 0 to the capacity.
    void increaseTotalQuadsWith(ssize_t amount);

    // Keeps the first quads that fit. False, with an empty atlas of capacity 0, when memory
    // runs out.
    bool resizeCapacity(ssize_t newCapacity);

    void drawQuads();
    // Draws count quads from start (within the capacity); counts one batch.
    void drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start);

private:
    void setupIndices();
    void setupVBOandVAO();
    void setupVBO();
    // Fills both buffers from the arrays, whole capacity.
    void mapBuffers();
    void uploadQuads();
    void freeArrays();

    GLushort* _indices = nullptr;
    GLuint _vaoName = 0;
    GLuint _buffersVBO[2] = {};  // vertices, indices
    bool _dirty = false;
    ssize_t _totalQuads = 0;
    ssize_t _capacity = 0;
    RefPtr<Texture2D> _texture;
    V3F_C4B_T2F_Quad* _quads = nullptr;
    bool _useVAO = false;
};

}  // namespace kite
