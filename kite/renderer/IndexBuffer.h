#pragma once

#include <GLES2/gl2.h>

#include "kite/base/Ref.h"

namespace kite {

// A GL index buffer of 16-bit or 32-bit indices.
class IndexBuffer : public Ref {
public:
    enum class IndexType { INDEX_TYPE_SHORT_16 = 0, INDEX_TYPE_UINT_32 = 1 };

    // Room for `number` indices (above 0); null otherwise. Autoreleased. Needs the current
    // GL context.
    static IndexBuffer* create(IndexType type, int number);

    // Copies count indices into the buffer from index `begin` on; false, with nothing
    // written, when they do not fit.
    bool updateIndices(const void* indices, int count, int begin);

    GLuint getVBO() const { return _vbo; }
    IndexType getType() const { return _type; }
    int getSizePerIndex() const { return _type == IndexType::INDEX_TYPE_SHORT_16 ? 2 : 4; }
    int getIndexNumber() const { return _indexNumber; }

private:
    IndexBuffer() = default;
    ~IndexBuffer() override;

    GLuint _vbo = 0;
    IndexType _type = IndexType::INDEX_TYPE_SHORT_16;
    int _indexNumber = 0;
};

}  // namespace kite
