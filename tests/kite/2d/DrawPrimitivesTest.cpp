#include "kite/2d/DrawPrimitives.h"

#include <gtest/gtest.h>

#include <array>

#include "kite/base/Director.h"
#include "kite/base/PoolManager.h"

namespace {

namespace DrawPrimitives = kite::DrawPrimitives;

// A program in the module's hands, as drawing a primitive would have made it; the test keeps
// a reference of its own to see the module's go.
class DrawPrimitivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        program = new kite::GLProgram();
        DrawPrimitives::state().program.reset(program);
        DrawPrimitives::state().initialized = true;
    }
    void TearDown() override {
        DrawPrimitives::free();
        program->release();
    }

    void expectFreed() const {
        EXPECT_EQ(DrawPrimitives::state().program, nullptr);
        EXPECT_FALSE(DrawPrimitives::state().initialized);
        EXPECT_EQ(program->getReferenceCount(), 1u);
    }

    kite::GLProgram* program = nullptr;
};

TEST_F(DrawPrimitivesTest, FreeReleasesTheSharedProgramAndMarksTheModuleUninitialised) {
    ASSERT_EQ(program->getReferenceCount(), 2u);
    DrawPrimitives::free();
    expectFreed();
    // Nothing left to release: a second free changes nothing.
    DrawPrimitives::free();
    expectFreed();
    const kite::Color4F& color = DrawPrimitives::state().color;
    EXPECT_EQ((std::array<float, 4>{color.r, color.g, color.b, color.a}),
              (std::array<float, 4>{1, 1, 1, 1}));
}

TEST_F(DrawPrimitivesTest, TheDirectorsPurgeFreesIt) {
    kite::Director::getInstance()->purgeDirector();
    kite::PoolManager::destroyInstance();
    expectFreed();
}

}  // namespace
