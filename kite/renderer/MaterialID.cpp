/*
 * Derives the batching key from the program's GL name, the texture and the blend pair.
 */
#include "kite/renderer/MaterialID.h"

#include <xxhash.h>

#include "kite/renderer/GLProgramState.h"

namespace kite {

uint32_t materialID(const GLProgramState* programState, GLuint textureID, const BlendFunc& blend) {
    if (programState && programState->getUniformCount() > 0) {
        return MATERIAL_ID_DO_NOT_BATCH;
    }
    // A null program state hashes as program 0.
    const GLuint program = programState ? programState->getGLProgram()->getProgram() : 0;
    const uint32_t key[4] = {program, textureID, blend.src, blend.dst};
    return XXH32(key, sizeof key, 0);
}

}  // namespace kite
