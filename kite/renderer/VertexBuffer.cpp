/*
 * Owns one GL array buffer sized for a fixed count of fixed-size vertices, allocated empty at
 * creation and filled piecewise by updateVertices, each call binding the buffer and unbinding it
 * again.
 */
#include "kite/renderer/VertexBuffer.h"

#include "kite/base/Log.h"
#include "kite/renderer/GLFunctions.h"

namespace kite {

VertexBuffer* VertexBuffer::create(int sizePerVertex, int vertexNumber) {
    // Zero or negative sizes are refused before any GL object is made, so a returned buffer always
    // has storage.
    if (sizePerVertex <= 0 || vertexNumber <= 0) {
        log("VertexBuffer: refused %d vertices of %d bytes", vertexNumber, sizePerVertex);
        return nullptr;
    }
    auto* buffer = new VertexBuffer();
    buffer->_sizePerVertex = sizePerVertex;
    buffer->_vertexNumber = vertexNumber;
    gl.genBuffers(1, &buffer->_vbo);
    gl.bindBuffer(GL_ARRAY_BUFFER, buffer->_vbo);
    // Both factors are widened before multiplying, so a large count times a large stride does not
    // overflow int; the data pointer is null, which only reserves the storage.
    gl.bufferData(GL_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(sizePerVertex) * static_cast<GLsizeiptr>(vertexNumber),
                  nullptr, GL_STATIC_DRAW);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    buffer->autorelease();
    return buffer;
}

VertexBuffer::~VertexBuffer() {
    gl.deleteBuffers(1, &_vbo);
}

bool VertexBuffer::updateVertices(const void* vertices, int count, int begin) {
    // Comparing count with the room left after begin avoids overflowing begin + count; with 10
    // vertices, begin 8 and count 3, 3 > 2 refuses the write.
    if (!vertices || count <= 0 || begin < 0 || count > _vertexNumber - begin) {
        log("VertexBuffer: %d vertices from %d do not fit in %d", count, begin, _vertexNumber);
        return false;
    }
    gl.bindBuffer(GL_ARRAY_BUFFER, _vbo);
    gl.bufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(begin) * _sizePerVertex,
                     static_cast<GLsizeiptr>(count) * _sizePerVertex, vertices);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

}  // namespace kite
