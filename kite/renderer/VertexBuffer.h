#pragma once

#include <GLES2/gl2.h>

#include "kite/base/Ref.h"

namespace kite {

// A GL vertex buffer of fixed-size vertices.
class VertexBuffer : public Ref {
public:
    // Room for vertexNumber vertices of sizePerVertex bytes (both above 0); null otherwise.
    // Autoreleased. Needs the current GL context.
    static VertexBuffer* create(int sizePerVertex, int vertexNumber);

    // Copies count vertices into the buffer from vertex `begin` on; false, with nothing
    // written, when they do not fit.
    bool updateVertices(const void* vertices, int count, int begin);

    GLuint getVBO() const { return _vbo; }
    int getSizePerVertex() const { return _sizePerVertex; }
    int getVertexNumber() const { return _vertexNumber; }

private:
    VertexBuffer() = default;
    ~VertexBuffer() override;

    GLuint _vbo = 0;
    int _sizePerVertex = 0;
    int _vertexNumber = 0;
};

}  // namespace kite
