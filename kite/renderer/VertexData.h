#pragma once

#include <GLES2/gl2.h>

#include <map>

#include "kite/base/Ref.h"
#include "kite/base/RefPtr.h"

namespace kite {

class VertexBuffer;

// Where one vertex attribute is read from within a vertex buffer's vertices.
struct VertexStreamAttribute {
    bool normalize = false;
    int offset = 0;
    // The attribute location.
    int semantic = 0;
    GLenum type = GL_FLOAT;
    // Components, 1 to 4.
    int size = 0;
};

// The vertex attributes of a primitive, each from a vertex buffer (retained).
class VertexData : public Ref {
public:
    // Autoreleased.
    static VertexData* create();

    // Reads the attribute at `stream.semantic` from the buffer, replacing any stream of that
    // location. False for a null buffer or a location outside 0 to 15.
    bool setStream(VertexBuffer* buffer, const VertexStreamAttribute& stream);
    void removeStream(int semantic);
    int getVBStreamCount() const { return static_cast<int>(_streams.size()); }

    // Enables exactly the attribute arrays of the streams and points each at its buffer.
    void use();

private:
    struct BufferAttribute {
        RefPtr<VertexBuffer> buffer;
        VertexStreamAttribute stream;
    };

    VertexData() = default;
    ~VertexData() override;

    std::map<int, BufferAttribute> _streams;
};

}  // namespace kite
