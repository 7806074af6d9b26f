#pragma once

#include <GLES2/gl2.h>

#include "kite/base/Ref.h"
#include "kite/base/RefPtr.h"

namespace kite {

class IndexBuffer;
class VertexData;

// A range of vertices, indexed or not, drawn as one GL primitive type.
class Primitive : public Ref {
public:
    // Retains the vertex data and the index buffer (which may be null). Autoreleased; null
    // without vertex data.
    static Primitive* create(VertexData* vertexData, IndexBuffer* indexBuffer, GLenum type);

    void setStart(int start) { _start = start; }
    int getStart() const { return _start; }
    void setCount(int count) { _count = count; }
    int getCount() const { return _count; }
    GLenum getType() const { return _type; }

    // Draws `count` vertices (or indices) from `start` on.
    void draw();

private:
    Primitive() = default;
    ~Primitive() override;

    RefPtr<VertexData> _verts;
    RefPtr<IndexBuffer> _indices;
    int _start = 0;
    int _count = 0;
    GLenum _type = GL_POINTS;
};

}  // namespace kite
