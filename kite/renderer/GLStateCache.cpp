/*
 * Shadows a few pieces of GL state in one file-level StateCache, so each setter can compare
 * against the last value it sent and skip the GL call when nothing changes. Names and factors
 * start as kUnknown, which no real value matches, so the first call to each setter always reaches
 * GL. invalidateStateCache returns the cache to that starting point. The delete functions clear
 * entries for names GL may later hand out again.
 */
#include "kite/renderer/GLStateCache.h"

#include "kite/base/Configuration.h"
#include "kite/base/Director.h"
#include "kite/base/Log.h"
#include "kite/renderer/GLFunctions.h"

namespace kite {
namespace GL {
namespace {

constexpr int kMaxTextureUnits = 16;
// What GL names can never be, standing for "not known".
constexpr GLuint kUnknown = static_cast<GLuint>(-1);

struct StateCache {
    GLuint currentProgram = kUnknown;
    GLenum blendSrc = kUnknown;
    GLenum blendDst = kUnknown;
    GLuint activeTextureUnit = kUnknown;
    GLuint boundTextures[kMaxTextureUnits] = {};
    // Bit n is set when array n is enabled on the default vertex array.
    uint32_t enabledAttribs = 0;
    // Starts at 0, the default array, so an early bindVAO(0) makes no GL call.
    GLuint boundVAO = 0;

    StateCache() {
        for (GLuint& texture : boundTextures) {
            texture = kUnknown;
        }
    }
};

StateCache s_state;

}  // namespace

void invalidateStateCache() {
    Director::getInstance()->resetMatrixStack();
    const GLuint activeUnit = s_state.activeTextureUnit;
    // After this, every texture unit is unknown while the active unit is still trusted. A bind to
    // that unit therefore skips glActiveTexture and only calls glBindTexture.
    s_state = StateCache();
    s_state.activeTextureUnit = activeUnit;
}

void useProgram(GLuint program) {
    if (program != s_state.currentProgram) {
        s_state.currentProgram = program;
        gl.useProgram(program);
    }
}

void deleteProgram(GLuint program) {
    if (program == s_state.currentProgram) {
        s_state.currentProgram = kUnknown;
    }
    gl.deleteProgram(program);
}

void blendFunc(GLenum sfactor, GLenum dfactor) {
    if (sfactor == s_state.blendSrc && dfactor == s_state.blendDst) {
        return;
    }
    s_state.blendSrc = sfactor;
    s_state.blendDst = dfactor;
    // (GL_ONE, GL_ZERO) draws the same as no blending, so blending is switched off and glBlendFunc
    // is not called. The cache still records the pair, so a repeat call makes no GL call at all.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        gl.disable(GL_BLEND);
    } else {
        gl.enable(GL_BLEND);
        gl.blendFunc(sfactor, dfactor);
    }
}

void bindTexture2D(GLuint textureId) {
    bindTextureN(0, textureId, GL_TEXTURE_2D);
}

void bindTexture2DN(GLuint textureUnit, GLuint textureId) {
    bindTextureN(textureUnit, textureId, GL_TEXTURE_2D);
}

void bindTextureN(GLuint textureUnit, GLuint textureId, GLenum textureType) {
    // Unit 16 or above is logged and nothing is bound.
    if (textureUnit >= kMaxTextureUnits) {
        log("GL: texture unit %u is out of range 0 to %d", textureUnit, kMaxTextureUnits - 1);
        return;
    }
    if (s_state.boundTextures[textureUnit] == textureId) {
        return;
    }
    s_state.boundTextures[textureUnit] = textureId;
    // The active unit changes only when a bind is actually needed, and it is left there
    // afterwards. Code that calls gl.bindTexture directly must not assume unit 0 is active.
    if (s_state.activeTextureUnit != textureUnit) {
        s_state.activeTextureUnit = textureUnit;
        gl.activeTexture(GL_TEXTURE0 + textureUnit);
    }
    gl.bindTexture(textureType, textureId);
}

void deleteTexture(GLuint textureId) {
    for (GLuint& bound : s_state.boundTextures) {
        if (bound == textureId) {
            bound = kUnknown;
        }
    }
    gl.deleteTextures(1, &textureId);
}

bool vertexArrayObjectsUsable() {
    return Configuration::getInstance()->supportsShareableVAO() && gl.hasVertexArrayObjects();
}

void bindVAO(GLuint vaoId) {
    // When vertex-array objects are not usable the call is dropped, and the cache stays at 0.
    if (vaoId != s_state.boundVAO && vertexArrayObjectsUsable()) {
        s_state.boundVAO = vaoId;
        gl.bindVertexArrayOES(vaoId);
    }
}

// Only arrays whose bit differs are touched. For example, flags 0b101 over enabled 0b011 enables
// array 2 and disables array 1.
void enableVertexAttribs(uint32_t flags) {
    bindVAO(0);
    for (int i = 0; i < MAX_VERTEX_ATTRIBS; ++i) {
        const uint32_t bit = 1u << i;
        const bool enabled = (flags & bit) != 0;
        if (enabled != ((s_state.enabledAttribs & bit) != 0)) {
            if (enabled) {
                gl.enableVertexAttribArray(i);
            } else {
                gl.disableVertexAttribArray(i);
            }
        }
    }
    s_state.enabledAttribs = flags;
}

void setProjectionMatrixDirty() {}

}  // namespace GL
}  // namespace kite
