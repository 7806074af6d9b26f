/*
 * GoogleTest checks for the renderer, mostly by drawing into a small test surface and reading
 * pixels back. Each check also uses the batch and vertex counters, counted GL calls or captured
 * log lines. The parameterised fixture supplies the renderer and helpers that queue quads with a
 * global order, texture, blend, program state, model-view and flags, and every TEST_P runs once
 * per vertex upload path. The fixtures without a view build their own Renderer. Where a test swaps
 * a GL entry point in the kite::gl table to fail a mapping or copy out the mapped vertices, it
 * puts the real one back straight after render().
 */
#include "kite/renderer/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "kite/2d/Camera.h"
#include "kite/base/Director.h"
#include "kite/base/PoolManager.h"
#include "kite/platform/Image.h"
#include "kite/renderer/BatchCommand.h"
#include "kite/renderer/CustomCommand.h"
#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/GLProgram.h"
#include "kite/renderer/GLProgramCache.h"
#include "kite/renderer/GLProgramState.h"
#include "kite/renderer/GLStateCache.h"
#include "kite/renderer/GroupCommand.h"
#include "kite/renderer/GroupCommandManager.h"
#include "kite/renderer/IndexBuffer.h"
#include "kite/renderer/MaterialID.h"
#include "kite/renderer/Primitive.h"
#include "kite/renderer/PrimitiveCommand.h"
#include "kite/renderer/QuadCommand.h"
#include "kite/renderer/Texture2D.h"
#include "kite/renderer/TextureAtlas.h"
#include "kite/renderer/TrianglesCommand.h"
#include "kite/renderer/VertexBuffer.h"
#include "kite/renderer/VertexData.h"
#include "tests/kite/renderer/RendererTestSupport.h"
#include "tests/support/GLCallCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderTestSurface.h"

namespace {

using kite::BlendFunc;
using kite::Color4B;
using kite::CustomCommand;
using kite::GLProgram;
using kite::GLProgramState;
using kite::Mat4;
using kite::QuadCommand;
using kite::Renderer;
using kite::V3F_C4B_T2F_Quad;
using kite_test::colour;
using kite_test::GLCallCounter;
using kite_test::kBlack;
using kite_test::kBlue;
using kite_test::kGreen;
using kite_test::kRed;
using kite_test::kWhite;
using kite_test::LogCapture;
using kite_test::makeQuad;
using kite_test::Path;
using kite_test::Pixel;
using kite_test::RendererTest;

// The red quad covers 8 to 24 on both axes, so (23, 23) is inside and (24, 24) is the first pixel
// past its edge. The green quad is made at the same place, but the translation by 32 in x moves it
// to cover 40 to 56 by 8 to 24.
TEST_P(RendererTest, QuadsOfKnownColoursLandWhereTheyMust) {
    addQuad(8, 8, 16, 16, kRed);
    addQuad(40, 40, 16, 16, kBlue);
    Mat4 moved;
    Mat4::createTranslation(32, 0, 0, &moved);
    addQuads({makeQuad(8, 8, 16, 16, colour(kGreen))}, 0, 0, BlendFunc::DISABLE, nullptr, moved);
    renderer->render();

    EXPECT_EQ(readPixel(16, 16), kRed);
    EXPECT_EQ(readPixel(8, 8), kRed);
    EXPECT_EQ(readPixel(23, 23), kRed);
    EXPECT_EQ(readPixel(24, 24), kBlack);
    EXPECT_EQ(readPixel(48, 48), kBlue);
    EXPECT_EQ(readPixel(48, 16), kGreen) << "the model-view matrix moves the quad";
    EXPECT_EQ(readPixel(4, 60), kBlack);
}

// The 2 by 2 texture is spread over the whole 64 pixel quad, so each texel fills one 32 pixel
// quadrant. The first texel is at low x and low y, the second at high x, the third at high y, and
// the fourth at the far corner.
TEST_P(RendererTest, TexturedQuadShowsEachTexelInItsPlace) {
    const GLuint texture = makeTexture(2, 2, {kRed, kGreen, kBlue, kWhite});
    addQuads({makeQuad(0, 0, 64, 64)}, 0, texture);
    renderer->render();
    EXPECT_EQ(readPixel(16, 16), kRed);
    EXPECT_EQ(readPixel(48, 16), kGreen);
    EXPECT_EQ(readPixel(16, 48), kBlue);
    EXPECT_EQ(readPixel(48, 48), kWhite);
}

// A white texel times the vertex colour gives the vertex colour back: green 255 times 128 / 255 is
// about 128, which is why green is allowed to be off by one.
TEST_P(RendererTest, VertexColourTintsTheTexture) {
    const GLuint texture = makeSolidTexture({255, 255, 255, 255});
    addQuads({makeQuad(0, 0, 64, 64, Color4B(255, 128, 0, 255))}, 0, texture);
    renderer->render();
    const Pixel p = readPixel(32, 32);
    EXPECT_EQ(p.r, 255);
    EXPECT_NEAR(p.g, 128, 1);
    EXPECT_EQ(p.b, 0);
}

// One blend case: a solid texel drawn over a blue clear, with the colour expected at the centre.
// Only r, g and b are compared, so expected.a is never checked.
struct BlendCase {
    const char* name;
    Pixel texel;
    BlendFunc blend;
    Pixel expected;
};

// Half-covering red over blue, the texel straight or premultiplied.
const BlendCase kBlendCases[] = {
    {"straight alpha", {255, 0, 0, 128}, BlendFunc::ALPHA_NON_PREMULTIPLIED, {128, 0, 127, 0}},
    {"premultiplied", {128, 0, 0, 128}, BlendFunc::ALPHA_PREMULTIPLIED, {128, 0, 127, 0}},
    {"premultiplied taken as straight",
     {128, 0, 0, 128},
     BlendFunc::ALPHA_NON_PREMULTIPLIED,
     {64, 0, 127, 0}},
    {"blending off", {128, 0, 0, 128}, BlendFunc::DISABLE, {128, 0, 0, 0}},
    {"additive", {100, 0, 0, 255}, {GL_ONE, GL_ONE}, {100, 0, 255, 0}},
};

// Worked through for straight alpha: r = 255 * 128/255 ≈ 128, b = 255 * (1 - 128/255) ≈ 127.
// Premultiplied red 128 with GL_ONE gives the same. Taking it as straight scales it again, to 128
// * 128/255 ≈ 64. Additive gives 100 red plus the blue 255 below. The tolerance of 2 allows for
// rounding.
TEST_P(RendererTest, BlendFunctionsCombineWithWhatIsBelow) {
    for (const BlendCase& c : kBlendCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a blue surface, so the previous case's quad cannot show through.
        clearTo(kBlue);
        const GLuint texture = makeSolidTexture(c.texel);
        addQuads({makeQuad(0, 0, 64, 64)}, 0, texture, c.blend);
        renderer->render();
        const Pixel p = readPixel(32, 32);
        EXPECT_NEAR(p.r, c.expected.r, 2);
        EXPECT_NEAR(p.g, c.expected.g, 2);
        EXPECT_NEAR(p.b, c.expected.b, 2);
    }
}

TEST_P(RendererTest, OverlapsDrawInTheOrderOfGlobalThenLocalZ) {
    // Added in an order unlike the drawing order; each later one covers part of the one
    // drawn before it.
    addQuad(16, 16, 48, 48, kWhite, 2);  // drawn last: global order 2
    // The red quad alone covers (4, 4). At (10, 10) green is drawn after red, at (13, 13) blue
    // after green, and at (15, 15) the order 1 red after blue. At (40, 40) all five quads overlap
    // and the order 2 white is drawn last.
    addQuad(0, 0, 48, 48, kRed, -1);     // drawn first
    addQuad(8, 8, 48, 48, kGreen, 0);    // then the global order 0 commands, as added
    addQuad(12, 12, 48, 48, kBlue, 0);
    addQuad(14, 14, 48, 48, kRed, 1);  // then the positive orders, smallest first
    renderer->render();

    EXPECT_EQ(readPixel(4, 4), kRed);
    EXPECT_EQ(readPixel(10, 10), kGreen);
    EXPECT_EQ(readPixel(13, 13), kBlue);
    EXPECT_EQ(readPixel(15, 15), kRed);
    EXPECT_EQ(readPixel(40, 40), kWhite);
}

// Two pairs share an order, one positive and one negative. In each pair the quad added second must
// come out on top.
TEST_P(RendererTest, EqualGlobalOrdersKeepTheOrderOfAdding) {
    addQuad(0, 0, 32, 32, kRed, 3);
    addQuad(0, 0, 32, 32, kGreen, 3);
    addQuad(32, 32, 32, 32, kGreen, -3);
    addQuad(32, 32, 32, 32, kBlue, -3);
    renderer->render();
    EXPECT_EQ(readPixel(16, 16), kGreen);
    EXPECT_EQ(readPixel(48, 48), kBlue);
}

// First render: blue at -1, then green with a NaN order, then red at 1, so red is on top. Second
// render: blue at -1, then green, so green is on top. Between them they place a NaN order after -1
// and before 1.
TEST_P(RendererTest, GlobalOrderThatIsNotANumberCountsAsZero) {
    addQuad(0, 0, 32, 32, kRed, 1);
    addQuad(0, 0, 32, 32, kGreen, std::nanf(""));
    addQuad(0, 0, 32, 32, kBlue, -1);
    renderer->render();
    EXPECT_EQ(readPixel(16, 16), kRed);
    addQuad(0, 0, 32, 32, kGreen, std::nanf(""));
    addQuad(0, 0, 32, 32, kBlue, -1);
    renderer->render();
    EXPECT_EQ(readPixel(16, 16), kGreen);
}

// The camera sits at the origin with no rotation. The depths 5 and 10 are the distances to quads
// moved to z = -5 and z = -10. Farther is drawn first, so green ends on top although it was added
// before red.
TEST_P(RendererTest, TransparentThreeDCommandsDrawFarthestFirstFromTheVisitingCamera) {
    kite::Camera* camera = kite::Camera::create();
    camera->setPosition3D(kite::Vec3::ZERO);
    camera->setRotation3D(kite::Vec3::ZERO);
    kite::Camera::_visitingCamera = camera;
    Mat4 nearer;
    Mat4 farther;
    Mat4::createTranslation(0, 0, -5, &nearer);
    Mat4::createTranslation(0, 0, -10, &farther);
    // The nearer quad is added first: only its depth can put it on top.
    constexpr uint32_t k3D = kite::RenderCommand::FLAGS_RENDER_AS_3D;
    QuadCommand* green = addQuads({makeQuad(0, 0, 32, 32, colour(kGreen))}, 0, 0,
                                  BlendFunc::DISABLE, nullptr, nearer, k3D);
    QuadCommand* red = addQuads({makeQuad(0, 0, 32, 32, colour(kRed))}, 0, 0, BlendFunc::DISABLE,
                                nullptr, farther, k3D);
    EXPECT_FLOAT_EQ(green->getDepth(), 5);
    EXPECT_FLOAT_EQ(red->getDepth(), 10);
    renderer->render();
    EXPECT_EQ(readPixel(16, 16), kGreen);

    // Outside a camera's pass a 3D command keeps the depth it had; a 2D one is at depth 0.
    kite::Camera::_visitingCamera = nullptr;
    // With no visiting camera, init is called again with the 3D flag and an identity model-view,
    // and the depth stays 10. Without the flag the depth drops to 0.
    red->init(0, white, spriteState, BlendFunc::DISABLE, red->getQuads(), 1, Mat4::IDENTITY, k3D);
    EXPECT_FLOAT_EQ(red->getDepth(), 10);
    red->init(0, white, spriteState, BlendFunc::DISABLE, red->getQuads(), 1, farther, 0);
    EXPECT_FLOAT_EQ(red->getDepth(), 0);
}

// Ten red quads at x = 0, 6, ..., 54 share texture, program and blend, so they form one draw of 10
// * 6 = 60 counted vertices. (56, 2) falls in the last quad, which covers 54 to 58.
TEST_P(RendererTest, QuadsSharingAMaterialDrawInOneCall) {
    for (int i = 0; i < 10; ++i) {
        addQuad(i * 6.0f, 0, 4, 4, kRed);
    }
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    EXPECT_EQ(renderer->getDrawnVertices(), 60);
    EXPECT_EQ(readPixel(56, 2), kRed);
}

// What the middle one of three quad commands has that its neighbours have not.
enum class Change { Texture, Blend, Program, CustomBetween, OwnUniforms };

// One batching case: what sets the middle quad apart, and how many draws the three quads must
// make.
struct BatchCase {
    const char* name;
    Change change;
    int batches;
};

// The custom command has no function to run. Only the two quads around it are counted, so the
// expected count is 2 rather than 3; it still keeps them from joining into one batch.
const BatchCase kBatchCases[] = {
    {"another texture", Change::Texture, 3},
    {"another blend function", Change::Blend, 3},
    {"another program", Change::Program, 3},
    {"a custom command in between", Change::CustomBetween, 2},
    {"a program with uniforms of its own", Change::OwnUniforms, 3},
};

TEST_P(RendererTest, AnyChangeOfMaterialStartsANewBatch) {
    for (const BatchCase& c : kBatchCases) {
        SCOPED_TRACE(c.name);
        // Stats are cleared per case so each expectation sees only that case's draws.
        renderer->clearDrawStats();
        // Declared before the switch so that, when added in the CustomBetween case, it is still
        // alive when render() runs at the end of the iteration.
        CustomCommand custom;
        addQuad(0, 0, 8, 8, kRed);
        switch (c.change) {
            case Change::Texture:
                addQuads({makeQuad(8, 0, 8, 8)}, 0, makeSolidTexture(kGreen));
                break;
            case Change::Blend:
                addQuads({makeQuad(8, 0, 8, 8)}, 0, 0, BlendFunc::ALPHA_PREMULTIPLIED);
                break;
            case Change::Program:
                addQuads({makeQuad(8, 0, 8, 8)}, 0, 0, BlendFunc::DISABLE,
                         GLProgramState::getOrCreateWithGLProgramName(
                             GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
                break;
            case Change::CustomBetween:
                custom.init(0);
                renderer->addCommand(&custom);
                break;
            case Change::OwnUniforms: {
                GLProgramState* tinted = GLProgramState::getOrCreateWithGLProgramName(
                    GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR);
                tinted->setUniformVec4("u_color", kite::Vec4(1, 1, 1, 1));
                // A program state with a uniform set on it gives the quad command the do-not-batch
                // material ID.
                EXPECT_EQ(addQuads({makeQuad(8, 0, 8, 8)}, 0, 0, BlendFunc::DISABLE, tinted)
                              ->getMaterialID(),
                          kite::MATERIAL_ID_DO_NOT_BATCH);
                break;
            }
        }
        addQuad(16, 0, 8, 8, kRed);
        renderer->render();
        EXPECT_EQ(renderer->getDrawnBatches(), c.batches);
    }
}

// The three quads all use the same program state, but because it sets its own uniform none of them
// may merge: three draws. (36, 4) lies in the third quad, which covers 32 to 40, and shows the
// uniform's green.
TEST_P(RendererTest, CommandsWithUniformsOfTheirOwnAlwaysDrawAlone) {
    GLProgramState* tinted = GLProgramState::getOrCreateWithGLProgramName(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR);
    tinted->setUniformVec4("u_color", kite::Vec4(0, 1, 0, 1));
    for (int i = 0; i < 3; ++i) {
        addQuads({makeQuad(i * 16.0f, 0, 8, 8)}, 0, 0, BlendFunc::DISABLE, tinted);
    }
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 3);
    EXPECT_EQ(readPixel(36, 4), kGreen);
}

TEST_P(RendererTest, FullBufferIsDrawnWhenTheNextQuadArrives) {
    // This takes VBO_SIZE as a count of vertices: VBO_SIZE / 4 quads of four corners fill it, and
    // the extra quad must go in a second draw. x wraps at 64 to keep every quad on the surface.
    const int quads = Renderer::VBO_SIZE / 4 + 1;
    for (int i = 0; i < quads; ++i) {
        addQuad(float(i % 64), 0, 1, 1, kRed);
    }
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 2);
    EXPECT_EQ(renderer->getDrawnVertices(), quads * 6);
}

TEST_P(RendererTest, CommandLargerThanTheBuffersIsDrawnInParts) {
    // Two buffers and a bit of off-screen quads, the visible ones at the very end; the quad
    // batched before them is drawn first, on its own.
    const int quads = Renderer::VBO_SIZE / 2 + 100;
    std::vector<V3F_C4B_T2F_Quad> many(quads, makeQuad(-10, -10, 1, 1));
    many[quads - 1] = makeQuad(32, 32, 32, 32, colour(kGreen));
    many[quads - 2] = makeQuad(0, 0, 32, 32, colour(kBlue));
    addQuad(0, 32, 32, 32, kRed);
    addQuads(std::move(many));
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 4);
    EXPECT_EQ(renderer->getDrawnVertices(), (quads + 1) * 6);
    EXPECT_EQ(readPixel(16, 48), kRed);
    EXPECT_EQ(readPixel(16, 16), kBlue);
    EXPECT_EQ(readPixel(48, 48), kGreen);
}

// Depth test, culling and depth writes are switched on before rendering, and the probe records
// what is in force while commands run.
TEST_P(RendererTest, TwoDimensionalGroupsDrawWithoutDepthAndStateIsRestored) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    GLboolean depthTest = GL_TRUE;
    GLboolean depthMask = GL_TRUE;
    CustomCommand probe;
    probe.init(0);
    probe.func = [&] {
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    };
    renderer->addCommand(&probe);
    renderer->render();
    // During the 2D pass depth test and depth writes are off. After render() the caller's depth
    // test, culling and depth write mask are all back as they were.
    EXPECT_EQ(depthTest, GL_FALSE);
    EXPECT_EQ(depthMask, GL_FALSE);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);

    // With depth testing asked for, the same probe must see both depth test and depth writes on.
    renderer->setDepthTest(true);
    renderer->addCommand(&probe);
    renderer->render();
    EXPECT_EQ(depthTest, GL_TRUE);
    EXPECT_EQ(depthMask, GL_TRUE);
}

// render() is not called; clear() alone must fill with the clear colour set just before and leave
// depth writes off.
TEST_P(RendererTest, ClearLeavesDepthWritesOff) {
    glClearColor(0, 1, 0, 1);
    renderer->clear();
    EXPECT_EQ(readPixel(5, 5), kGreen);
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);
}

TEST_P(RendererTest, BatchCommandDrawsItsAtlasAfterWhatWasBatchedBefore) {
    // Half-covering red: it shows what it blends with.
    Pixel texel{255, 0, 0, 128};
    auto* image = new kite::Image();
    ASSERT_TRUE(image->initWithRawData(&texel.r, 4, 1, 1, 8, false));
    auto* texture = new kite::Texture2D();
    ASSERT_TRUE(texture->initWithImage(image, kite::Texture2D::PixelFormat::RGBA8888));
    // The texture is built from the image, so the image is released here; the atlas and texture
    // are released at the end of the test.
    image->release();
    auto* atlas = new kite::TextureAtlas();
    ASSERT_TRUE(atlas->initWithTexture(texture, 2));
    const V3F_C4B_T2F_Quad left = makeQuad(0, 0, 32, 32);
    const V3F_C4B_T2F_Quad right = makeQuad(32, 0, 32, 32);
    atlas->insertQuad(&left, 0);
    atlas->insertQuad(&right, 1);

    // When the batch command arrives this blue quad is still waiting in the batch. If it were not
    // drawn first, it would cover the atlas instead of showing through it.
    addQuad(0, 0, 64, 64, kBlue);  // still batched when the batch command comes
    Mat4 raised;
    Mat4::createTranslation(0, 16, 0, &raised);
    kite::BatchCommand batch;
    batch.init(0,
               kite::GLProgramCache::getInstance()->getGLProgram(
                   GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR),
               BlendFunc::ALPHA_NON_PREMULTIPLIED, atlas, raised, 0);
    renderer->addCommand(&batch);
    addQuad(48, 32, 16, 16, kGreen);
    kite::BatchCommand empty;
    // A batch command with no program and no atlas must pass through render() without stopping the
    // other draws.
    empty.init(0, nullptr, BlendFunc::DISABLE, nullptr, Mat4::IDENTITY, 0);
    renderer->addCommand(&empty);
    renderer->render();

    // The raised atlas covers y 16 to 48 across the surface. Both points fall in it and blend to
    // about (128, 0, 127), half red over half blue. (16, 8) and (16, 56) lie below and above it.
    for (const auto& [x, y] : {std::pair{16, 32}, std::pair{40, 24}}) {
        const Pixel p = readPixel(x, y);
        EXPECT_NEAR(p.r, 128, 2) << x << "," << y;
        EXPECT_EQ(p.g, 0) << x << "," << y;
        EXPECT_NEAR(p.b, 127, 2) << x << "," << y;
    }
    EXPECT_EQ(readPixel(16, 8), kBlue) << "the model-view raises the atlas";
    EXPECT_EQ(readPixel(16, 56), kBlue);
    EXPECT_EQ(readPixel(56, 40), kGreen) << "quads after the batch draw over it";
    atlas->release();
    texture->release();
}

// The group sits at global order 1 and gets its own queue from the manager. Between pushGroup and
// popGroup, added commands go into that queue, not the main one.
TEST_P(RendererTest, GroupCommandDrawsItsQueueInItsPlace) {
    kite::GroupCommand group;
    group.init(1, Mat4::IDENTITY, 0);
    group.setRenderQueueID(renderer->getGroupCommandManager()->getGroupID());
    ASSERT_NE(group.getRenderQueueID(), kite::DEFAULT_RENDER_QUEUE);
    // Order 2 and full-surface: in the first render it is drawn after the group and covers it.
    addQuad(0, 0, 64, 64, kRed, 2);
    renderer->addCommand(&group);
    renderer->pushGroup(group.getRenderQueueID());
    // Inside the group these sort among themselves, and all of them draw at order 1.
    addQuad(0, 0, 32, 32, kBlue, 5);
    addQuad(0, 0, 32, 32, kGreen, -5);
    renderer->popGroup();
    addQuad(0, 0, 16, 16, kWhite, 0);
    renderer->render();
    EXPECT_EQ(readPixel(8, 8), kRed) << "the order 2 quad covers the group";
    // The same group command and queue are used again, now with nothing outside the group. Green
    // at -5 is drawn before blue at 5, so (8, 8) is blue.
    renderer->clearDrawStats();

    renderer->addCommand(&group);
    renderer->pushGroup(group.getRenderQueueID());
    addQuad(0, 0, 32, 32, kBlue, 5);
    addQuad(0, 0, 32, 32, kGreen, -5);
    renderer->popGroup();
    renderer->render();
    EXPECT_EQ(readPixel(8, 8), kBlue);
}

// A group in the default queue that names the default queue as its own is refused with a log line.
// The red quad in the same queue must still be drawn.
TEST_P(RendererTest, GroupCommandNamingItsOwnQueueIsRefused) {
    LogCapture log;
    kite::GroupCommand loop;
    loop.init(0, Mat4::IDENTITY, 0);
    loop.setRenderQueueID(kite::DEFAULT_RENDER_QUEUE);
    renderer->addCommand(&loop);
    addQuad(0, 0, 8, 8, kRed);
    renderer->render();
    EXPECT_TRUE(log.contains("group command")) << log.text();
    EXPECT_EQ(readPixel(4, 4), kRed);
}

// The triangle has corners (0, 0), (64, 0) and (0, 64), so it fills the half below the diagonal:
// (8, 8) is inside, (56, 56) is not.
TEST_P(RendererTest, TrianglesDrawAndBadIndicesAreRefused) {
    const kite::V3F_C4B_T2F vertices[] = {
        {{0, 0, 0}, colour(kGreen), {0, 0}},
        {{64, 0, 0}, colour(kGreen), {1, 0}},
        {{0, 64, 0}, colour(kGreen), {0, 1}},
    };
    const unsigned short indices[] = {0, 1, 2};
    kite::TrianglesCommand triangles;
    triangles.init(0, white, spriteState, BlendFunc::DISABLE, {vertices, indices, 3, 3},
                   Mat4::IDENTITY, 0);
    renderer->addCommand(&triangles);
    renderer->render();
    EXPECT_EQ(readPixel(8, 8), kGreen);
    EXPECT_EQ(readPixel(56, 56), kBlack);
    EXPECT_EQ(renderer->getDrawnVertices(), 3);

    LogCapture log;
    // Index 3 names a fourth vertex of a three-vertex command.
    const unsigned short bad[] = {0, 1, 3};
    kite::TrianglesCommand broken;
    broken.init(0, white, spriteState, BlendFunc::DISABLE, {vertices, bad, 3, 3}, Mat4::IDENTITY,
                0);
    renderer->addCommand(&broken);
    renderer->render();
    EXPECT_TRUE(log.contains("past its 3 vertices")) << log.text();
    // Stats are not cleared between the two renders, so the count staying at 3 means the refused
    // command drew nothing.
    EXPECT_EQ(renderer->getDrawnVertices(), 3);
}

// Red quad, triangles, blue quad: same texture, program and blend, yet three draws, because a
// triangles command neither joins the quads before it nor lets the ones after it join them.
TEST_P(RendererTest, QuadsAfterTrianglesStartANewBatch) {
    const kite::V3F_C4B_T2F vertices[] = {
        {{0, 0, 0}, colour(kGreen), {0, 0}},
        {{32, 0, 0}, colour(kGreen), {1, 0}},
        {{0, 32, 0}, colour(kGreen), {0, 1}},
    };
    const unsigned short indices[] = {0, 1, 2};
    kite::TrianglesCommand triangles;
    triangles.init(0, white, spriteState, BlendFunc::DISABLE, {vertices, indices, 3, 3},
                   Mat4::IDENTITY, 0);
    addQuad(32, 32, 32, 32, kRed);
    renderer->addCommand(&triangles);
    addQuad(32, 0, 32, 32, kBlue);
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 3);
    EXPECT_EQ(readPixel(4, 4), kGreen);
    EXPECT_EQ(readPixel(48, 48), kRed);
    EXPECT_EQ(readPixel(48, 16), kBlue);
}

// The counter is made after the quad is queued, so it sees only render()'s calls. The vertex-array
// path maps the buffer and binds a vertex array object. The plain path sets attribute pointers.
// Both make exactly one indexed draw.
TEST_P(RendererTest, PathMakesOnlyItsOwnCalls) {
    addQuad(0, 0, 8, 8, kRed);
    GLCallCounter calls;
    renderer->render();
    const bool vertexArrays = GetParam() == Path::VertexArrays;
    EXPECT_EQ(calls.count("glMapBufferOES") > 0, vertexArrays);
    EXPECT_EQ(calls.count("glBindVertexArrayOES") > 0, vertexArrays);
    EXPECT_EQ(calls.count("glVertexAttribPointer") > 0, !vertexArrays);
    EXPECT_EQ(calls.count("glDrawElements"), 1);
}

// The first render sets program, texture, blend and matrix. Drawing the same material again must
// find all of them already in place and make none of those calls.
TEST_P(RendererTest, UnchangedMaterialMakesNoStateCalls) {
    addQuad(0, 0, 8, 8, kRed);
    renderer->render();
    addQuad(0, 0, 8, 8, kRed);
    GLCallCounter calls;
    renderer->render();
    EXPECT_EQ(calls.count("glUseProgram"), 0);
    EXPECT_EQ(calls.count("glBindTexture"), 0);
    EXPECT_EQ(calls.count("glBlendFunc"), 0);
    EXPECT_EQ(calls.count("glUniformMatrix4fv"), 0);
}

// A corner of a primitive: position and colour, 12 bytes.
struct ColouredPoint {
    // Two floats then four bytes: colour starts at byte 8, and the stride is 12.
    float x, y;
    uint8_t r, g, b, a;
};

// Builds vertex data over one buffer of the given points, with two streams: a two-float position
// and a four-byte colour. The colour is read from byte 8 and normalised to 0..1. Failures are
// reported with EXPECT, so the caller goes on with whatever was made.
kite::VertexData* colouredVertexData(const std::vector<ColouredPoint>& points) {
    kite::VertexBuffer* buffer =
        kite::VertexBuffer::create(sizeof(ColouredPoint), static_cast<int>(points.size()));
    EXPECT_TRUE(buffer->updateVertices(points.data(), static_cast<int>(points.size()), 0));
    kite::VertexData* data = kite::VertexData::create();
    kite::VertexStreamAttribute position;
    position.semantic = GLProgram::VERTEX_ATTRIB_POSITION;
    position.size = 2;
    position.type = GL_FLOAT;
    kite::VertexStreamAttribute tint;
    tint.semantic = GLProgram::VERTEX_ATTRIB_COLOR;
    tint.size = 4;
    tint.type = GL_UNSIGNED_BYTE;
    tint.normalize = true;
    tint.offset = offsetof(ColouredPoint, r);
    EXPECT_TRUE(data->setStream(buffer, position));
    EXPECT_TRUE(data->setStream(buffer, tint));
    return data;
}

// Vertices 0 to 3 are the green rectangle 0..32 by 0..64; 4 to 6 form the blue triangle (40, 40),
// (64, 40), (40, 64).
TEST_P(RendererTest, PrimitivesDrawIndexedAndPlainAndAreCounted) {
    const uint8_t g = 255;
    kite::VertexData* data = colouredVertexData({
        {0, 0, 0, g, 0, 255},
        {32, 0, 0, g, 0, 255},
        {0, 64, 0, g, 0, 255},
        {32, 64, 0, g, 0, 255},
        {40, 40, 0, 0, g, 255},
        {64, 40, 0, 0, g, 255},
        {40, 64, 0, 0, g, 255},
    });
    GLProgramState* colourState =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);

    // The left half from two indexed triangles, in 16-bit and in 32-bit indices.
    const uint16_t shortIndices[] = {0, 1, 2, 3, 2, 1};
    kite::IndexBuffer* shorts =
        kite::IndexBuffer::create(kite::IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 6);
    ASSERT_TRUE(shorts->updateIndices(shortIndices, 6, 0));
    kite::Primitive* lower = kite::Primitive::create(data, shorts, GL_TRIANGLES);
    // A count of 3 from the start draws indices 0, 1, 2: the triangle (0, 0), (32, 0), (0, 64).
    lower->setCount(3);
    const uint32_t longIndices[] = {0, 1, 2, 3, 2, 1};
    kite::IndexBuffer* longs =
        kite::IndexBuffer::create(kite::IndexBuffer::IndexType::INDEX_TYPE_UINT_32, 6);
    ASSERT_TRUE(longs->updateIndices(longIndices, 6, 0));
    kite::Primitive* upper = kite::Primitive::create(data, longs, GL_TRIANGLES);
    // Starting at index 3 draws 3, 2, 1: (32, 64), (0, 64), (32, 0), which completes the
    // rectangle.
    upper->setStart(3);
    upper->setCount(3);
    // A blue corner top right from vertices 4 to 6 without indices.
    kite::Primitive* corner = kite::Primitive::create(data, nullptr, GL_TRIANGLES);
    corner->setStart(4);
    corner->setCount(3);

    kite::PrimitiveCommand primitiveCommands[3];
    kite::Primitive* primitives[3] = {lower, upper, corner};
    // A red background at order -1 and a small blue quad at order 1 bracket the primitives.
    addQuad(0, 0, 64, 64, kRed, -1);
    for (int i = 0; i < 3; ++i) {
        primitiveCommands[i].init(0, white, colourState, BlendFunc::DISABLE, primitives[i],
                                  Mat4::IDENTITY, 0);
        renderer->addCommand(&primitiveCommands[i]);
    }
    addQuad(60, 0, 4, 4, kBlue, 1);
    renderer->render();

    EXPECT_EQ(readPixel(4, 4), kGreen);
    EXPECT_EQ(readPixel(28, 60), kGreen);
    EXPECT_EQ(readPixel(44, 44), kBlue);
    // (60, 60) lies past the blue triangle's long edge (60 + 60 = 120 > 104), so the red
    // background shows.
    EXPECT_EQ(readPixel(60, 60), kRed);
    EXPECT_EQ(readPixel(48, 16), kRed);
    EXPECT_EQ(readPixel(62, 2), kBlue) << "quads still draw after the primitives";
    // Worked through: red quad, three primitives and the blue quad are five draws. They count 6 +
    // 3 * 3 + 6 vertices.
    EXPECT_EQ(renderer->getDrawnBatches(), 5);
    EXPECT_EQ(renderer->getDrawnVertices(), 6 + 9 + 6);
}

// Checks that the buffers refuse what does not fit: a zero or negative size, updates running past
// the end, a stream with an unusable semantic or no buffer, and a primitive without vertex data.
// They must say so in the log.
TEST_P(RendererTest, PrimitiveBuffersRefuseWhatDoesNotFit) {
    LogCapture log;
    EXPECT_EQ(kite::VertexBuffer::create(12, 0), nullptr);
    EXPECT_EQ(kite::IndexBuffer::create(kite::IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, -1),
              nullptr);
    kite::VertexBuffer* buffer = kite::VertexBuffer::create(12, 4);
    const ColouredPoint points[5] = {};
    EXPECT_FALSE(buffer->updateVertices(points, 5, 0));
    // Two vertices from offset 3 would end at 5, past the 4 the buffer holds. From offset 2 they
    // end exactly at 4 and are taken.
    EXPECT_FALSE(buffer->updateVertices(points, 2, 3));
    EXPECT_TRUE(buffer->updateVertices(points, 2, 2));
    kite::IndexBuffer* indices =
        kite::IndexBuffer::create(kite::IndexBuffer::IndexType::INDEX_TYPE_UINT_32, 3);
    const uint32_t values[4] = {};
    EXPECT_FALSE(indices->updateIndices(values, 4, 0));
    EXPECT_EQ(indices->getSizePerIndex(), 4);

    kite::VertexData* data = kite::VertexData::create();
    kite::VertexStreamAttribute stream;
    stream.semantic = 16;
    EXPECT_FALSE(data->setStream(buffer, stream));
    stream.semantic = 0;
    EXPECT_FALSE(data->setStream(nullptr, stream));
    EXPECT_EQ(data->getVBStreamCount(), 0);
    EXPECT_EQ(kite::Primitive::create(nullptr, indices, GL_TRIANGLES), nullptr);
    EXPECT_TRUE(log.contains("do not fit")) << log.text();
}

// Each TEST_P above runs once for each path, with the path name in the test's name.
INSTANTIATE_TEST_SUITE_P(BothPaths, RendererTest,
                         ::testing::Values(Path::VertexArrays, Path::PlainBuffers),
                         kite_test::pathName);

// Without a GL view the renderer draws nothing, and still forgets what was queued.
class RendererWithoutViewTest : public kite_test::RenderTestSurface {};

// Without initGLView, render() runs nothing but still drops the queue. After initGLView, the first
// render has nothing left to run. Only a fresh addCommand runs the function, once.
TEST_F(RendererWithoutViewTest, RenderBeforeInitDrawsNothingAndForgets) {
    auto renderer = std::make_unique<Renderer>();
    CustomCommand command;
    int calls = 0;
    command.func = [&] { ++calls; };
    renderer->addCommand(&command);
    renderer->render();
    EXPECT_EQ(calls, 0);
    renderer->initGLView();
    renderer->render();
    EXPECT_EQ(calls, 0);
    renderer->addCommand(&command);
    renderer->render();
    EXPECT_EQ(calls, 1);
}

// A renderer using vertex array objects is set up by hand: projection loaded, green texture, black
// clear, one quad command.
TEST_F(RendererWithoutViewTest, FailedMappingFallsBackToAPlainUpload) {
    auto renderer = std::make_unique<Renderer>();
    renderer->initGLView();
    ASSERT_TRUE(renderer->usesVertexArrayObjects());
    Mat4 projection;
    Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1024, 1024, &projection);
    kite::Director::getInstance()->loadMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION,
                                              projection);
    const GLuint texture = makeSolidTexture(kGreen);
    clearTo(kBlack);
    const V3F_C4B_T2F_Quad quad = makeQuad(0, 0, 64, 64);
    QuadCommand command;
    command.init(0, texture,
                 GLProgramState::getOrCreateWithGLProgramName(
                     GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP),
                 BlendFunc::DISABLE, &quad, 1, Mat4::IDENTITY, 0);
    renderer->addCommand(&command);

    LogCapture log;
    // The mapping entry point is swapped for one that always fails, and put back right after
    // render() so later tests map normally.
    const auto savedMap = kite::gl.mapBufferOES;
    kite::gl.mapBufferOES = [](GLenum, GLenum) -> void* { return nullptr; };
    renderer->render();
    kite::gl.mapBufferOES = savedMap;
    EXPECT_TRUE(log.contains("could not be mapped")) << log.text();
    // Despite the failed mapping, the quad still reaches the surface, so its vertices were
    // uploaded another way.
    EXPECT_EQ(readPixel(32, 32), kGreen);
}

// What the renderer writes into the mapped vertex buffer, copied out before it is unmapped.
struct MappedVertices {
    // The real entry points, saved so map and unmap can forward to them and the test can restore
    // them.
    static inline void* (*realMap)(GLenum, GLenum) = nullptr;
    static inline GLboolean (*realUnmap)(GLenum) = nullptr;
    // What the last map call returned; unmap reads through it.
    static inline void* mapped = nullptr;
    static inline std::vector<kite::V3F_C4B_T2F> written;
    // How many vertices unmap copies out. The test sets it before render(): four per quad.
    static inline size_t count = 0;

    static void* map(GLenum target, GLenum access) { return mapped = realMap(target, access); }
    // The copy must happen before the real unmap, because after unmapping the pointer may no
    // longer be used.
    static GLboolean unmap(GLenum target) {
        const auto* vertices = static_cast<const kite::V3F_C4B_T2F*>(mapped);
        written.assign(vertices, vertices + count);
        return realUnmap(target);
    }
};

class RendererVertexTest : public kite_test::RenderTestSurface {};

// The positions are moved into world space by each command's model-view, to the bit of the
// plain column-by-column sums; colours and texture coordinates pass through unchanged.
TEST_F(RendererVertexTest, QuadsAreMovedByTheirModelViewToTheBit) {
    // Positions are compared with exact equality against the sums in one fixed order. Each entry
    // taking part in them is odd, so any swapped entry or a different order of adding changes the
    // bits.
    auto renderer = std::make_unique<Renderer>();
    renderer->initGLView();
    const GLuint texture = makeSolidTexture(kGreen);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);

    // Column-major, with every entry that takes part in the sums set to something odd.
    const float rotatedScaledMoved[16] = {0.813f, -0.41f, 0.127f, 0, 0.337f,  0.9021f, -0.55f, 0,
                                          -0.2f,  0.61f,  1.73f,  0, 101.25f, -3.5f,   17.0f,  1};
    const float skewed[16] = {1.5f, 0.25f, -0.0625f, 0, -0.75f, 2.125f, 0.3f,    0,
                              0.1f, -0.9f, 0.999f,   0, -7.7f,  1e-3f,  -250.5f, 1};
    const std::vector<Mat4> transforms = {Mat4::IDENTITY, Mat4(rotatedScaledMoved), Mat4(skewed)};
    std::vector<V3F_C4B_T2F_Quad> quads(transforms.size());
    std::vector<QuadCommand> commands(transforms.size());
    for (size_t i = 0; i < quads.size(); ++i) {
        quads[i] = makeQuad(0.1f * i, 7.3f, 33.3f, 12.9f + i);
        // The four corners starting at tl are walked as an array of four vertices.
        kite::V3F_C4B_T2F* corners = &quads[i].tl;
        for (int c = 0; c < 4; ++c) {
            // Every corner gets its own z, colour and texture coordinates, so a corner written in
            // the wrong place cannot match by chance.
            corners[c].position.z = -2.75f * c + 0.125f * i;
            corners[c].color =
                Color4B(static_cast<uint8_t>(10 * c), 200, static_cast<uint8_t>(i), 77);
            corners[c].texCoords = {0.25f * c, 1.0f / (3 + i)};
        }
        commands[i].init(0, texture, state, BlendFunc::DISABLE, &quads[i], 1, transforms[i], 0);
        renderer->addCommand(&commands[i]);
    }

    MappedVertices::realMap = kite::gl.mapBufferOES;
    MappedVertices::realUnmap = kite::gl.unmapBufferOES;
    MappedVertices::count = quads.size() * 4;
    // The map and unmap entry points are wrapped only around this render() and restored at once.
    kite::gl.mapBufferOES = MappedVertices::map;
    kite::gl.unmapBufferOES = MappedVertices::unmap;
    renderer->render();
    kite::gl.mapBufferOES = MappedVertices::realMap;
    kite::gl.unmapBufferOES = MappedVertices::realUnmap;

    ASSERT_EQ(MappedVertices::written.size(), quads.size() * 4);
    for (size_t i = 0; i < quads.size(); ++i) {
        const float* m = transforms[i].m;
        const kite::V3F_C4B_T2F* corners = &quads[i].tl;
        for (int c = 0; c < 4; ++c) {
            const kite::Vec3& p = corners[c].position;
            // Quads are expected in the order their commands were added, each with its four
            // corners in tl order.
            const kite::V3F_C4B_T2F& out = MappedVertices::written[i * 4 + c];
            SCOPED_TRACE(testing::Message() << "quad " << i << " corner " << c);
            EXPECT_EQ(out.position.x, m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]);
            EXPECT_EQ(out.position.y, m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]);
            EXPECT_EQ(out.position.z, m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
            EXPECT_EQ(std::memcmp(&out.color, &corners[c].color, sizeof(out.color)), 0);
            EXPECT_EQ(out.texCoords.u, corners[c].texCoords.u);
            EXPECT_EQ(out.texCoords.v, corners[c].texCoords.v);
        }
    }
}

}  // namespace
