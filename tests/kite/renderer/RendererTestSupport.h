#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kite/base/Director.h"
#include "kite/base/PoolManager.h"
#include "kite/renderer/GLProgram.h"
#include "kite/renderer/GLProgramState.h"
#include "kite/renderer/QuadCommand.h"
#include "kite/renderer/Renderer.h"
#include "tests/support/RenderTestSurface.h"

namespace kite_test {

using kite::BlendFunc;
using kite::Color4B;
using kite::GLProgram;
using kite::GLProgramState;
using kite::Mat4;
using kite::QuadCommand;
using kite::Renderer;
using kite::V3F_C4B_T2F_Quad;

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kBlack{0, 0, 0, 255};

// A quad from (x, y) to (x + w, y + h) in surface pixels, the texture's first row at the
// bottom.
inline V3F_C4B_T2F_Quad makeQuad(float x, float y, float w, float h,
                                 Color4B colour = Color4B::WHITE) {
    V3F_C4B_T2F_Quad quad;
    quad.bl = {{x, y, 0}, colour, {0, 0}};
    quad.br = {{x + w, y, 0}, colour, {1, 0}};
    quad.tl = {{x, y + h, 0}, colour, {0, 1}};
    quad.tr = {{x + w, y + h, 0}, colour, {1, 1}};
    return quad;
}

inline Color4B colour(Pixel p) {
    return Color4B(p.r, p.g, p.b, p.a);
}

// Both drawing paths: vertex-array objects with mapped buffers, and plain buffers.
enum class Path { VertexArrays, PlainBuffers };

// A renderer of its own over the test surface, the projection mapping surface pixels to points,
// on the drawing path of the parameter. Quad commands made here live until the test ends.
class RendererTest : public RenderTestSurface, public ::testing::WithParamInterface<Path> {
protected:
    void SetUp() override {
        RenderTestSurface::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        if (GetParam() == Path::PlainBuffers) {
            forcePlainBufferPath();
        }
        Mat4 projection;
        Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1024, 1024, &projection);
        kite::Director::getInstance()->loadMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION,
                                                  projection);
        renderer = std::make_unique<Renderer>();
        renderer->initGLView();
        ASSERT_EQ(renderer->usesVertexArrayObjects(), GetParam() == Path::VertexArrays);
        spriteState = GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        ASSERT_NE(spriteState, nullptr);
        white = makeSolidTexture(kWhite);
        clearTo(kBlack);
    }

    void TearDown() override {
        renderer.reset();
        kite::PoolManager::destroyInstance();
        RenderTestSurface::TearDown();
    }

    // A command of the quads, kept alive by the fixture until the test ends.
    QuadCommand* addQuads(std::vector<V3F_C4B_T2F_Quad> quads, float globalOrder = 0,
                          GLuint texture = 0, const BlendFunc& blend = BlendFunc::DISABLE,
                          GLProgramState* state = nullptr, const Mat4& modelView = Mat4::IDENTITY,
                          uint32_t flags = 0) {
        quadStore.push_back(std::make_unique<std::vector<V3F_C4B_T2F_Quad>>(std::move(quads)));
        commands.push_back(std::make_unique<QuadCommand>());
        QuadCommand* command = commands.back().get();
        const auto& stored = *quadStore.back();
        command->init(globalOrder, texture ? texture : white, state ? state : spriteState, blend,
                      stored.data(), static_cast<ptrdiff_t>(stored.size()), modelView, flags);
        renderer->addCommand(command);
        return command;
    }

    QuadCommand* addQuad(float x, float y, float w, float h, Pixel p, float globalOrder = 0) {
        return addQuads({makeQuad(x, y, w, h, colour(p))}, globalOrder);
    }

    std::unique_ptr<Renderer> renderer;
    GLProgramState* spriteState = nullptr;
    GLuint white = 0;
    std::vector<std::unique_ptr<std::vector<V3F_C4B_T2F_Quad>>> quadStore;
    std::vector<std::unique_ptr<QuadCommand>> commands;
};

inline const char* pathName(const ::testing::TestParamInfo<Path>& info) {
    return info.param == Path::VertexArrays ? "VertexArrays" : "PlainBuffers";
}

}  // namespace kite_test
