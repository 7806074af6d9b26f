/*
 * Checks that the engine's GL state cache skips GL calls that would set state already in place,
 * for blending, texture units, the program, vertex attribute arrays and vertex-array objects. It
 * also checks that the cache forgets or refreshes what it knows when the GL object behind it is
 * deleted. GLCallCounter counts the GL calls made while it lives, and invalidateStateCache makes
 * the cache forget everything.
 */
#include "kite/renderer/GLStateCache.h"

#include <gtest/gtest.h>

#include "kite/renderer/GLFunctions.h"
#include "tests/support/GLCallCounter.h"
#include "tests/support/RenderTestSurface.h"

namespace {

using kite_test::GLCallCounter;

class GLStateCacheTest : public kite_test::RenderTestSurface {};

TEST_F(GLStateCacheTest, BlendFuncSkipsTheUnchangedPairAndDisablesForOneZero) {
    GLCallCounter calls;
    // GL_ONE, GL_ZERO blends nothing away, so the cache turns blending off instead of setting that
    // pair.
    kite::GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(calls.count("glDisable"), 1);
    EXPECT_EQ(calls.count("glBlendFunc"), 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    kite::GL::blendFunc(GL_ONE, GL_ZERO);
    // The same pair again makes no call, so the total stays at the one glDisable.
    EXPECT_EQ(calls.total(), 1);

    kite::GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(calls.count("glEnable"), 1);
    EXPECT_EQ(calls.count("glBlendFunc"), 1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    kite::GL::invalidateStateCache();
    calls.reset();
    // After invalidation the cache knows nothing, so even the same pair is sent again.
    kite::GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(calls.count("glBlendFunc"), 1);
}

TEST_F(GLStateCacheTest, TextureBindsSwitchUnitsOnlyWhenNeeded) {
    const GLuint texture = makeSolidTexture({1, 2, 3, 4});
    kite::GL::invalidateStateCache();
    GLCallCounter calls;
    // The active unit starts unknown, so both binds select their unit.
    kite::GL::bindTexture2DN(1, texture);
    // bindTexture2D works on a different unit from unit 1, so it selects its unit again.
    kite::GL::bindTexture2D(texture);
    EXPECT_EQ(calls.count("glActiveTexture"), 2);
    EXPECT_EQ(calls.count("glBindTexture"), 2);
    kite::GL::bindTexture2D(texture);
    // The repeated bind makes no call, leaving the total at 4.
    EXPECT_EQ(calls.total(), 4);

    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), texture);
}

TEST_F(GLStateCacheTest, DeletedTextureNameReachesGLWhenBoundAgain) {
    const GLuint texture = makeSolidTexture({1, 2, 3, 4});
    kite::GL::bindTexture2DN(1, texture);
    kite::GL::bindTexture2D(texture);
    kite::GL::deleteTexture(texture);
    // GL may hand the freed name out again; no unit may take it for the old texture.
    GLCallCounter calls;
    // Both units held the deleted name, so both binds reach GL.
    kite::GL::bindTexture2D(texture);
    kite::GL::bindTexture2DN(1, texture);
    EXPECT_EQ(calls.count("glBindTexture"), 2);
}

TEST_F(GLStateCacheTest, OutOfRangeTextureUnitIsRefused) {
    GLCallCounter calls;
    // Unit 16 is refused with no GL call at all.
    kite::GL::bindTexture2DN(16, 1);
    EXPECT_EQ(calls.total(), 0);
}

TEST_F(GLStateCacheTest, ProgramsAndAttributeArraysChangeOnlyWhenDifferent) {
    const GLuint program = glCreateProgram();
    GLCallCounter calls;
    kite::GL::useProgram(program);
    kite::GL::useProgram(program);
    EXPECT_EQ(calls.count("glUseProgram"), 1);
    kite::GL::deleteProgram(program);
    // After deleteProgram the cached program is forgotten, so the same name reaches GL again.
    kite::GL::useProgram(program);
    EXPECT_EQ(calls.count("glUseProgram"), 2);

    kite::GL::enableVertexAttribs(kite::GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    // POS_COLOR_TEX enables three arrays.
    EXPECT_EQ(calls.count("glEnableVertexAttribArray"), 3);
    kite::GL::enableVertexAttribs(kite::GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    EXPECT_EQ(calls.count("glEnableVertexAttribArray"), 3);
    kite::GL::enableVertexAttribs(kite::GL::VERTEX_ATTRIB_FLAG_POSITION);
    // Going to position only disables the other two and enables nothing new.
    EXPECT_EQ(calls.count("glDisableVertexAttribArray"), 2);
    EXPECT_EQ(calls.count("glEnableVertexAttribArray"), 3);
}

TEST_F(GLStateCacheTest, VertexArrayBindsNeedTheExtensionFunctions) {
    ASSERT_TRUE(kite::GL::vertexArrayObjectsUsable()) << "Mesa offers vertex-array objects";
    GLuint vao = 0;
    kite::gl.genVertexArraysOES(1, &vao);
    {
        GLCallCounter calls;
        kite::GL::bindVAO(vao);
        kite::GL::bindVAO(vao);
        EXPECT_EQ(calls.count("glBindVertexArrayOES"), 1);
        // Enabling attributes works on the default vertex array.
        kite::GL::enableVertexAttribs(kite::GL::VERTEX_ATTRIB_FLAG_NONE);
        // Enabling the attributes binds the default array back, which is the second bind call.
        EXPECT_EQ(calls.count("glBindVertexArrayOES"), 2);
    }
    kite::gl.deleteVertexArraysOES(1, &vao);

    // On the plain-buffer path vertex-array objects are not usable, and bindVAO makes no call.
    forcePlainBufferPath();
    EXPECT_FALSE(kite::GL::vertexArrayObjectsUsable());
    GLCallCounter calls;
    kite::GL::bindVAO(vao);
    EXPECT_EQ(calls.total(), 0);
}

}  // namespace
