/*
 * Maps each attribute location to a retained vertex buffer and the layout of that attribute inside
 * it. use enables the attribute arrays of all stored locations in one call, then points each one
 * at its buffer, so streams must be set before use.
 */
#include "kite/renderer/VertexData.h"

#include "kite/base/Log.h"
#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/GLStateCache.h"
#include "kite/renderer/VertexBuffer.h"

namespace kite {

VertexData* VertexData::create() {
    auto* data = new VertexData();
    data->autorelease();
    return data;
}

VertexData::~VertexData() = default;

bool VertexData::setStream(VertexBuffer* buffer, const VertexStreamAttribute& stream) {
    // Locations run from 0 to GL::MAX_VERTEX_ATTRIBS - 1, which also keeps the shift in use within
    // the 32-bit mask.
    if (!buffer || stream.semantic < 0 || stream.semantic >= GL::MAX_VERTEX_ATTRIBS) {
        log("VertexData: refused a stream for attribute %d", stream.semantic);
        return false;
    }
    // Assigning over an existing location replaces its entry, and the RefPtr then drops its hold
    // on the old buffer.
    _streams[stream.semantic] = {RefPtr<VertexBuffer>(buffer), stream};
    return true;
}

void VertexData::removeStream(int semantic) {
    _streams.erase(semantic);
}

void VertexData::use() {
    uint32_t flags = 0;
    for (const auto& entry : _streams) {
        // Each location sets its own bit; streams at 0 and 2 give the mask 0b101, which is 5.
        flags |= 1u << entry.first;
    }
    GL::enableVertexAttribs(flags);
    for (const auto& entry : _streams) {
        const VertexBuffer* buffer = entry.second.buffer;
        const VertexStreamAttribute& stream = entry.second.stream;
        gl.bindBuffer(GL_ARRAY_BUFFER, buffer->getVBO());
        // The stride is the buffer's whole vertex size and the offset is a byte offset into the
        // bound buffer, passed as a pointer as GL expects; the last stream's buffer stays bound
        // afterwards.
        gl.vertexAttribPointer(static_cast<GLuint>(stream.semantic), stream.size, stream.type,
                               stream.normalize ? GL_TRUE : GL_FALSE, buffer->getSizePerVertex(),
                               reinterpret_cast<GLvoid*>(static_cast<intptr_t>(stream.offset)));
    }
}

}  // namespace kite
