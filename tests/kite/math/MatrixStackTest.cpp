/*
 * Exercises MatrixStack's mix of levels it owns and levels that only refer to a caller's Mat4.
 * push starts an owned level from the current top, and pop returns to the level below. multiply
 * and load work on the top without ever writing into a referenced matrix. The tests also check
 * that owned values survive while many levels are pushed, and that reset leaves one identity.
 */
#include <gtest/gtest.h>

#include "kite/math/MatrixStack.h"
#include "tests/support/Translation.h"

namespace {

using kite::Mat4;
using kite::MatrixStack;
using kite_test::translation;

TEST(MatrixStackTest, AReferencedLevelIsNeverWrittenThrough) {
    MatrixStack stack;
    Mat4 nodeMatrix = translation(2);
    stack.pushReference(nodeMatrix);
    // The top is the caller's object itself, not a copy of it.
    EXPECT_EQ(&stack.top(), &nodeMatrix);

    stack.push();
    // The pushed owned level starts with the referenced level's translation of 2.
    EXPECT_EQ(stack.top().m[12], 2.0f);
    stack.multiply(translation(3));
    EXPECT_EQ(stack.top().m[12], 5.0f);
    stack.load(translation(7));
    EXPECT_EQ(stack.top().m[12], 7.0f);
    EXPECT_EQ(nodeMatrix.m[12], 2.0f);

    ASSERT_TRUE(stack.pop());
    EXPECT_EQ(&stack.top(), &nodeMatrix);
    // Multiplying while a reference is on top gives a top of 2 + 1 but leaves nodeMatrix at 2.
    stack.multiply(translation(1));
    EXPECT_EQ(stack.top().m[12], 3.0f);
    EXPECT_EQ(nodeMatrix.m[12], 2.0f);
}

TEST(MatrixStackTest, OwnedLevelsKeepTheirValuesWhileTheStackGrows) {
    MatrixStack stack;
    stack.load(translation(1));
    Mat4 held = translation(50);
    for (int level = 1; level < 200; ++level) {
        if (level % 2) {
            stack.push();
            stack.multiply(translation(1));
        } else {
            stack.pushReference(held);
        }
    }
    EXPECT_EQ(stack.size(), 200u);
    for (int level = 199; level > 0; --level) {
        // Odd levels multiply the level below by a translation of 1. Level 1 sits on the loaded 1
        // and gives 2. Every later odd level sits on held (50) and gives 51. Even levels are held
        // itself.
        const float expected = level % 2 ? static_cast<float>(level == 1 ? 2 : 51) : 50.0f;
        EXPECT_EQ(stack.top().m[12], expected) << "level " << level;
        ASSERT_TRUE(stack.pop());
    }
    EXPECT_EQ(stack.top().m[12], 1.0f);
    // The base level cannot be popped, and the size stays at one.
    EXPECT_FALSE(stack.pop());
    EXPECT_EQ(stack.size(), 1u);
}

TEST(MatrixStackTest, ResetLeavesOneIdentity) {
    MatrixStack stack;
    Mat4 held = translation(4);
    stack.pushReference(held);
    stack.push();
    stack.reset();
    EXPECT_EQ(stack.size(), 1u);
    // A zero translation and a diagonal of one show that both the referenced level and the pushed
    // level are gone.
    EXPECT_EQ(stack.top().m[12], 0.0f);
    EXPECT_EQ(stack.top().m[0], 1.0f);
}

}  // namespace
