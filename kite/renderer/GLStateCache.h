#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

namespace kite {
namespace GL {

// The GL state that decides batching (current program, blending, bound textures, enabled
// vertex attributes, vertex-array object), remembered so that setting a value that is
// already in force makes no GL call. Everything here runs on the GL thread.

// Forgets every remembered value (they become unknown) and resets the director's matrix
// stacks; the active texture unit is kept.
void invalidateStateCache();

void useProgram(GLuint program);
// Forgets the program when it is the current one, then deletes it.
void deleteProgram(GLuint program);

// (GL_ONE, GL_ZERO) disables blending; any other pair enables it.
void blendFunc(GLenum sfactor, GLenum dfactor);

// Units are 0 to 15; one remembered name per unit, whatever the target.
void bindTexture2D(GLuint textureId);
void bindTexture2DN(GLuint textureUnit, GLuint textureId);
void bindTextureN(GLuint textureUnit, GLuint textureId, GLenum textureType);
// Every unit holding the texture forgets it, then the texture is deleted. All texture
// deletes go through here: GL reuses names, and a stale entry would skip a needed bind.
void deleteTexture(GLuint textureId);

// Vertex-array objects are used when the context reports the extension and every
// extension function (vertex arrays and buffer mapping) resolved.
bool vertexArrayObjectsUsable();
void bindVAO(GLuint vaoId);

// Attribute locations the cache knows: 0 to 15.
constexpr int MAX_VERTEX_ATTRIBS = 16;

// Bit n enables attribute location n. Binds VAO 0 first: the mask describes the default
// vertex array's state.
void enableVertexAttribs(uint32_t flags);

// Vertex attribute bits of the fixed attribute locations.
enum : uint32_t {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
    VERTEX_ATTRIB_FLAG_NORMAL = 1 << 6,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
        VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD,
};

// Kept for callers that announce a projection change; the programs read the projection
// at draw time, so there is nothing to do.
void setProjectionMatrixDirty();

}  // namespace GL
}  // namespace kite
