/*
 * Exercises the director's model-view, projection and texture matrix stacks. Each check reads
 * m[12], the value that translation(n) sets to n, so the top of a stack can be followed as a
 * single number. Loads, pushes and multiplies act on the named stack only. Popping the last matrix
 * and using an unknown type change nothing. Invalidating the GL state cache brings the stacks back
 * to identity. TearDown resets the engine, so each test starts from the same state.
 */
#include <gtest/gtest.h>

#include "kite/base/Director.h"
#include "kite/renderer/GLStateCache.h"
#include "tests/support/EngineReset.h"
#include "tests/support/Translation.h"

namespace {

using kite::Director;
using kite::Mat4;
using kite::MATRIX_STACK_TYPE;
using kite_test::translation;

class DirectorMatrixStackTest : public ::testing::Test {
protected:
    void TearDown() override { kite_test::resetEngine(); }
    Director* director = Director::getInstance();
};

TEST_F(DirectorMatrixStackTest, StacksStartWithIdentityAndPushCopiesTheTop) {
    for (auto type :
         {MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION,
          MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE}) {
        // Each stack starts with identity, so m[12] is 0.
        EXPECT_EQ(director->getMatrix(type).m[12], 0.0f);
        director->loadMatrix(type, translation(3));
        // The push copies the top, so the new top still reads 3.
        director->pushMatrix(type);
        EXPECT_EQ(director->getMatrix(type).m[12], 3.0f);
        director->multiplyMatrix(type, translation(4));
        // Multiplying two translations adds their offsets: 3 + 4 = 7.
        EXPECT_EQ(director->getMatrix(type).m[12], 7.0f);
        director->popMatrix(type);
        // The pop goes back to the copied matrix with 3, not to identity.
        EXPECT_EQ(director->getMatrix(type).m[12], 3.0f);
        director->loadIdentityMatrix(type);
        EXPECT_EQ(director->getMatrix(type).m[12], 0.0f);
    }
}

TEST_F(DirectorMatrixStackTest, StacksAreSeparate) {
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, translation(5));
    EXPECT_EQ(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW).m[12], 0.0f);
    EXPECT_EQ(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE).m[12], 0.0f);
    // An unknown stack type reads the model-view stack and changes nothing.
    director->loadMatrix(static_cast<MATRIX_STACK_TYPE>(7), translation(9));
    EXPECT_EQ(director->getMatrix(static_cast<MATRIX_STACK_TYPE>(7)).m[12], 0.0f);
}

TEST_F(DirectorMatrixStackTest, LastMatrixIsNeverPopped) {
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, translation(2));
    // A pop is refused when only one matrix remains, so the 2 loaded above stays.
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    EXPECT_EQ(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW).m[12], 2.0f);
}

TEST_F(DirectorMatrixStackTest, InvalidatingTheGLStateCacheResetsTheStacks) {
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, translation(6));
    // The projection stack goes back to a single identity. The level pushed above is gone, so the
    // pop that follows also leaves identity.
    kite::GL::invalidateStateCache();
    EXPECT_EQ(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION).m[12], 0.0f);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    EXPECT_EQ(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION).m[12], 0.0f);
}

}  // namespace
