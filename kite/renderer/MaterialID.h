#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "kite/math/BlendFunc.h"

namespace kite {

class GLProgramState;

// Commands with equal material IDs draw alike and may share a draw call.
constexpr uint32_t MATERIAL_ID_DO_NOT_BATCH = 0;

// The 32-bit hash (XXH32, seed 0) of the program's GL name, the texture and the two blend
// factors; MATERIAL_ID_DO_NOT_BATCH when the program state has uniforms of its own, whose
// values may differ from command to command.
uint32_t materialID(const GLProgramState* programState, GLuint textureID, const BlendFunc& blend);

}  // namespace kite
