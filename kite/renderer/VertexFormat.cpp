/*
 * Describes interleaved V3F_C4B_T2F vertices to GL: three float positions, four colour bytes and
 * two float texture coordinates, all read from the same vertex stride.
 */
#include "kite/renderer/VertexFormat.h"

#include <cstddef>

#include "kite/math/Vertex.h"
#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/GLProgram.h"

namespace kite {

void setV3F_C4B_T2FPointers() {
    // The whole struct size is the stride, so each attribute steps from one vertex to the next.
    const GLsizei stride = sizeof(V3F_C4B_T2F);
    gl.vertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<GLvoid*>(offsetof(V3F_C4B_T2F, position)));
    // Normalising makes colour bytes 0 to 255 arrive in the shader as 0.0 to 1.0.
    gl.vertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                           reinterpret_cast<GLvoid*>(offsetof(V3F_C4B_T2F, color)));
    gl.vertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<GLvoid*>(offsetof(V3F_C4B_T2F, texCoords)));
}

}  // namespace kite
