/*
 * Creates a GL element buffer with room for a fixed number of indices, and fills ranges of it
 * later. The buffer's storage size never changes after create.
 */
#include "kite/renderer/IndexBuffer.h"

#include "kite/base/Log.h"
#include "kite/renderer/GLFunctions.h"

namespace kite {

IndexBuffer* IndexBuffer::create(IndexType type, int number) {
    if (number <= 0) {
        log("IndexBuffer: refused %d indices", number);
        return nullptr;
    }
    auto* buffer = new IndexBuffer();
    buffer->_type = type;
    buffer->_indexNumber = number;
    gl.genBuffers(1, &buffer->_vbo);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->_vbo);
    // The size is bytes per index times the count; for example, 600 16-bit indices take 1200
    // bytes. A null data pointer leaves the contents undefined until updateIndices writes them.
    gl.bufferData(GL_ELEMENT_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(buffer->getSizePerIndex()) * number, nullptr,
                  GL_STATIC_DRAW);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    buffer->autorelease();
    return buffer;
}

IndexBuffer::~IndexBuffer() {
    gl.deleteBuffers(1, &_vbo);
}

bool IndexBuffer::updateIndices(const void* indices, int count, int begin) {
    // The test count > _indexNumber - begin cannot overflow, unlike begin + count. With 100
    // indices and begin 90, a count of 10 fits and 11 is refused.
    if (!indices || count <= 0 || begin < 0 || count > _indexNumber - begin) {
        log("IndexBuffer: %d indices from %d do not fit in %d", count, begin, _indexNumber);
        return false;
    }
    const GLsizeiptr size = getSizePerIndex();
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _vbo);
    // The offset and length are in bytes: index begin starts at begin times the index size.
    gl.bufferSubData(GL_ELEMENT_ARRAY_BUFFER, begin * size, count * size, indices);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

}  // namespace kite
