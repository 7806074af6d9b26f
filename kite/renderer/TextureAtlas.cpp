/*
 * Keeps a CPU-side array of quads and a matching index array, both sized to the capacity, mirrors
 * them into one vertex buffer and one index buffer, and draws a run of quads with the atlas
 * texture in a single drawElements call. initWithTexture allocates the arrays, fills the indices
 * once and creates the buffers, either recorded in a vertex array object when those are usable or
 * as plain buffers whose attributes are set on every draw. Quad edits only mark the atlas dirty;
 * the next draw uploads the vertices again. resizeCapacity reallocates both arrays and refills
 * both buffers whole.
 */
#include "kite/renderer/TextureAtlas.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kite/base/Director.h"
#include "kite/base/Log.h"
#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/GLProgram.h"
#include "kite/renderer/GLStateCache.h"
#include "kite/renderer/Renderer.h"
#include "kite/renderer/Texture2D.h"
#include "kite/renderer/VertexFormat.h"

namespace kite {

namespace {

// Four vertices per quad.
constexpr size_t kQuadBytes = sizeof(V3F_C4B_T2F_Quad);
// Two triangles per quad, three 16-bit indices each.
constexpr size_t kIndexBytes = 6 * sizeof(GLushort);

// Accepts 0 to MAX_CAPACITY inclusive, so the largest vertex index, 4 * 16384 - 1 = 65535, still
// fits in a GLushort.
bool capacityFits(ssize_t capacity) {
    if (capacity < 0 || capacity > TextureAtlas::MAX_CAPACITY) {
        log("TextureAtlas: capacity %zd refused (0 to %zd)", capacity, TextureAtlas::MAX_CAPACITY);
        return false;
    }
    return true;
}

}  // namespace

// Both buffer names are generated together, so the first one being non-zero is enough to know they
// exist.
TextureAtlas::~TextureAtlas() {
    freeArrays();
    if (_buffersVBO[0] != 0) {
        gl.deleteBuffers(2, _buffersVBO);
    }
    if (_vaoName != 0) {
        gl.deleteVertexArraysOES(1, &_vaoName);
        GL::bindVAO(0);
    }
}

std::string TextureAtlas::getDescription() const {
    char text[64];
    snprintf(text, sizeof(text), "<TextureAtlas | totalQuads = %d>", static_cast<int>(_totalQuads));
    return text;
}

void TextureAtlas::freeArrays() {
    free(_quads);
    free(_indices);
    _quads = nullptr;
    _indices = nullptr;
}

// On any failure the atlas is left as it was before a first init: no arrays, no texture, capacity
// 0.
bool TextureAtlas::initWithTexture(Texture2D* texture, ssize_t capacity) {
    if (!capacityFits(capacity)) {
        return false;
    }
    _totalQuads = 0;
    _capacity = capacity;
    setTexture(texture);
    // Allocates at least one entry even for capacity 0, because calloc(0, n) may answer null and
    // would then be taken for lack of memory; capacity 0 gives 1 entry.
    const size_t entries = static_cast<size_t>(std::max<ssize_t>(capacity, 1));
    _quads = static_cast<V3F_C4B_T2F_Quad*>(calloc(entries, kQuadBytes));
    _indices = static_cast<GLushort*>(calloc(entries, kIndexBytes));
    if (_quads == nullptr || _indices == nullptr) {
        log("TextureAtlas: no memory for %zd quads", capacity);
        freeArrays();
        setTexture(nullptr);
        _capacity = 0;
        return false;
    }
    // The indices must be filled before the buffers are created, because both setup paths copy
    // _indices into the index buffer.
    setupIndices();
    _useVAO = GL::vertexArrayObjectsUsable();
    if (_useVAO) {
        setupVBOandVAO();
    } else {
        setupVBO();
    }
    // Makes the first draw upload the vertices.
    _dirty = true;
    return true;
}

void TextureAtlas::setTexture(Texture2D* texture) {
    _texture.reset(texture);
}

V3F_C4B_T2F_Quad* TextureAtlas::getQuads() {
    _dirty = true;
    return _quads;
}

// Quad i uses vertices 4i to 4i+3 as triangles (4i, 4i+1, 4i+2) and (4i+3, 4i+2, 4i+1); for i = 2
// that is 8, 9, 10, 11, 10, 9.
void TextureAtlas::setupIndices() {
    for (ssize_t i = 0; i < _capacity; ++i) {
        const auto first = static_cast<GLushort>(i * 4);
        GLushort* quad = _indices + i * 6;
        quad[0] = first;
        quad[1] = static_cast<GLushort>(first + 1);
        quad[2] = static_cast<GLushort>(first + 2);
        quad[3] = static_cast<GLushort>(first + 3);
        quad[4] = static_cast<GLushort>(first + 2);
        quad[5] = static_cast<GLushort>(first + 1);
    }
}

// The attribute arrays, attribute pointers and element buffer binding are recorded in the vertex
// array, so a draw only has to bind it.
void TextureAtlas::setupVBOandVAO() {
    gl.genVertexArraysOES(1, &_vaoName);
    GL::bindVAO(_vaoName);
    gl.genBuffers(2, _buffersVBO);
    gl.bindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    // Sized for the whole capacity, not just the used quads, so later uploads never need a larger
    // buffer.
    gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadBytes * _capacity), _quads,
                  GL_DYNAMIC_DRAW);
    // The attribute arrays belong to this vertex array, not to the state cache's mask.
    gl.enableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    gl.enableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    gl.enableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    setV3F_C4B_T2FPointers();
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(kIndexBytes * _capacity),
                  _indices, GL_STATIC_DRAW);
    // The vertex array is unbound before the element buffer, because unbinding the element buffer
    // while it is still bound would remove it from the vertex array.
    GL::bindVAO(0);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
}

// Without a vertex array, attributes and the element buffer are bound again at each draw.
void TextureAtlas::setupVBO() {
    gl.genBuffers(2, _buffersVBO);
    mapBuffers();
}

// Binds no vertex array first so that binding the element buffer cannot change what a vertex array
// recorded. The buffer names stay the same, so a vertex array set up earlier still refers to them
// after their storage is replaced.
void TextureAtlas::mapBuffers() {
    GL::bindVAO(0);
    gl.bindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadBytes * _capacity), _quads,
                  GL_DYNAMIC_DRAW);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(kIndexBytes * _capacity),
                  _indices, GL_STATIC_DRAW);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// May write past the current total: the total grows to index + 1 and the quads in between keep
// whatever they held. With 3 quads, an update at 7 leaves 8.
void TextureAtlas::updateQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index) {
    if (quad == nullptr || index < 0 || index >= _capacity) {
        log("TextureAtlas: updateQuad at %zd refused (capacity %zd)", index, _capacity);
        return;
    }
    _totalQuads = std::max(index + 1, _totalQuads);
    _quads[index] = *quad;
    _dirty = true;
}

// index may equal the total, which appends. With 5 quads, inserting at 2 moves quads 2 to 4 up one
// slot (3 quads) before writing slot 2.
void TextureAtlas::insertQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index) {
    if (quad == nullptr || index < 0 || index > _totalQuads || _totalQuads >= _capacity) {
        log("TextureAtlas: insertQuad at %zd refused (%zd of %zd quads)", index, _totalQuads,
            _capacity);
        return;
    }
    memmove(_quads + index + 1, _quads + index,
            static_cast<size_t>(_totalQuads - index) * kQuadBytes);
    ++_totalQuads;
    _quads[index] = *quad;
    _dirty = true;
}

// Moves the later quads down one slot; with 5 quads, removing 1 moves quads 2 to 4. The old last
// slot keeps a copy and is no longer counted.
void TextureAtlas::removeQuadAtIndex(ssize_t index) {
    if (index < 0 || index >= _totalQuads) {
        log("TextureAtlas: removeQuadAtIndex %zd refused (%zd quads)", index, _totalQuads);
        return;
    }
    memmove(_quads + index, _quads + index + 1,
            static_cast<size_t>(_totalQuads - index - 1) * kQuadBytes);
    --_totalQuads;
    _dirty = true;
}

// A negative amount shrinks the count. Only the count changes; the quad data is not touched.
void TextureAtlas::increaseTotalQuadsWith(ssize_t amount) {
    const ssize_t total = _totalQuads + amount;
    if (total < 0 || total > _capacity) {
        log("TextureAtlas: %zd more quads refused (%zd of %zd)", amount, _totalQuads, _capacity);
        return;
    }
    _totalQuads = total;
}

// Each realloc result is stored as soon as it succeeds, so when the other one fails, freeArrays
// frees the blocks the atlas actually holds rather than a stale pointer.
bool TextureAtlas::resizeCapacity(ssize_t newCapacity) {
    if (newCapacity == _capacity) {
        return true;
    }
    if (!capacityFits(newCapacity)) {
        return false;
    }
    // At least one entry, as in initWithTexture, because realloc to 0 bytes may free the block and
    // answer null.
    const size_t entries = static_cast<size_t>(std::max<ssize_t>(newCapacity, 1));
    auto* quads = static_cast<V3F_C4B_T2F_Quad*>(realloc(_quads, entries * kQuadBytes));
    if (quads != nullptr) {
        _quads = quads;
    }
    auto* indices = static_cast<GLushort*>(realloc(_indices, entries * kIndexBytes));
    if (indices != nullptr) {
        _indices = indices;
    }
    if (quads == nullptr || indices == nullptr) {
        log("TextureAtlas: no memory for %zd quads", newCapacity);
        freeArrays();
        _totalQuads = 0;
        _capacity = 0;
        return false;
    }
    if (newCapacity > _capacity) {
        // New slots start zeroed, as calloc left the first ones.
        std::fill(_quads + _capacity, _quads + newCapacity, V3F_C4B_T2F_Quad{});
    }
    // Shrinking drops the quads past the new capacity.
    _totalQuads = std::min(_totalQuads, newCapacity);
    _capacity = newCapacity;
    setupIndices();
    mapBuffers();
    _dirty = true;
    return true;
}

void TextureAtlas::drawQuads() {
    drawNumberOfQuads(_totalQuads, 0);
}

// Expects the vertex buffer to be bound to GL_ARRAY_BUFFER. Only the used quads are copied. The
// vertex array path first replaces the buffer's storage with bufferData(null) and then maps it,
// falling back to bufferSubData when mapping fails.
void TextureAtlas::uploadQuads() {
    const auto bytes = static_cast<size_t>(_totalQuads) * kQuadBytes;
    if (_useVAO) {
        gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadBytes * _capacity), nullptr,
                      GL_DYNAMIC_DRAW);
        void* mapped = gl.mapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
        if (mapped != nullptr) {
            memcpy(mapped, _quads, bytes);
            gl.unmapBufferOES(GL_ARRAY_BUFFER);
            return;
        }
        log("TextureAtlas: the vertex buffer could not be mapped; uploading %zu bytes instead",
            bytes);
    }
    gl.bufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _quads);
}

// Zero quads draws nothing and counts no batch. The range is checked against the capacity, not the
// total.
void TextureAtlas::drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start) {
    if (numberOfQuads == 0) {
        return;
    }
    if (numberOfQuads < 0 || start < 0 || start + numberOfQuads > _capacity) {
        log("TextureAtlas: drawing %zd quads from %zd refused (capacity %zd)", numberOfQuads, start,
            _capacity);
        return;
    }
    // Binds texture 0 when the atlas has none.
    GL::bindTexture2D(_texture != nullptr ? _texture->getName() : 0);
    // Example: 10 quads give 60 indices, and start 3 gives a byte offset of 3 * 12 = 36 into the
    // index buffer.
    const auto indexCount = static_cast<GLsizei>(numberOfQuads * 6);
    const auto* firstIndex = reinterpret_cast<const GLvoid*>(start * kIndexBytes);
    if (_useVAO) {
        if (_dirty) {
            gl.bindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
            uploadQuads();
            gl.bindBuffer(GL_ARRAY_BUFFER, 0);
            _dirty = false;
        }
        // The vertex array restores the attributes and the element buffer.
        GL::bindVAO(_vaoName);
        gl.drawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, firstIndex);
        GL::bindVAO(0);
    } else {
        gl.bindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        if (_dirty) {
            uploadQuads();
            _dirty = false;
        }
        // Attribute pointers are set here while the vertex buffer is bound, so they refer to it.
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        setV3F_C4B_T2FPointers();
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
        gl.drawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, firstIndex);
        gl.bindBuffer(GL_ARRAY_BUFFER, 0);
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // The index count is what is added as drawn vertices.
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(indexCount);
}

}  // namespace kite
