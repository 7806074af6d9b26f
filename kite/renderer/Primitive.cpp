/*
 * Builds a primitive that holds its vertex data and an optional index buffer, and draws a range of
 * it either through the index buffer or straight from the vertices.
 */
#include "kite/renderer/Primitive.h"

#include <cstdint>

#include "kite/base/Log.h"
#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/IndexBuffer.h"
#include "kite/renderer/VertexData.h"

namespace kite {

Primitive* Primitive::create(VertexData* vertexData, IndexBuffer* indexBuffer, GLenum type) {
    if (!vertexData) {
        log("Primitive: refused one without vertex data");
        return nullptr;
    }
    auto* primitive = new Primitive();
    // The check above guarantees vertex data here; a null index buffer makes draw use drawArrays
    // instead of indices.
    primitive->_verts.reset(vertexData);
    primitive->_indices.reset(indexBuffer);
    primitive->_type = type;
    primitive->autorelease();
    return primitive;
}

Primitive::~Primitive() = default;

void Primitive::draw() {
    if (!_verts) {
        return;
    }
    _verts->use();
    if (_indices) {
        const bool shortIndices =
            _indices->getType() == IndexBuffer::IndexType::INDEX_TYPE_SHORT_16;
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices->getVBO());
        // The start counts indices, so the byte offset is start times the index size: start 10
        // with 16-bit indices begins 20 bytes into the buffer.
        gl.drawElements(
            _type, _count, shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
            reinterpret_cast<GLvoid*>(static_cast<intptr_t>(_start) * _indices->getSizePerIndex()));
    } else {
        gl.drawArrays(_type, _start, _count);
    }
    // Both bindings are cleared whichever path drew.
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace kite
