/*
 * Draws mesh commands with the engine's renderer and checks pixels, GL calls and uniforms.
 * MeshCommandTest queues squares built from SquareBuffers through the fixture's renderer, on both
 * the vertex-array-object path and the plain-buffer path. It checks which meshes share one batch
 * set-up, that render state is put back after a mesh, that a mesh missing its state or buffers is
 * skipped, and that a skinned mesh's palette is sent. MeshLightTest instead runs a scene in the
 * director, where MeshNode queues its command from draw, and checks that the scene's lights reach
 * the programs' light uniforms. Program states are shared per key, so the attribute pointers
 * squareState sets hold for every command using that key.
 */
#include "kite/renderer/MeshCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "kite/2d/Light.h"
#include "kite/2d/Node.h"
#include "kite/2d/Scene.h"
#include "kite/base/Director.h"
#include "kite/renderer/CustomCommand.h"
#include "kite/renderer/GLProgram.h"
#include "kite/renderer/GLProgramState.h"
#include "kite/renderer/Renderer.h"
#include "tests/kite/renderer/RendererTestSupport.h"
#include "tests/support/EngineReset.h"
#include "tests/support/FrameView.h"
#include "tests/support/GLCallCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderTestSurface.h"

namespace {

using kite::BlendFunc;
using kite::Color3B;
using kite::CustomCommand;
using kite::GLProgram;
using kite::GLProgramState;
using kite::Mat4;
using kite::MeshCommand;
using kite::Vec4;
using kite_test::GLCallCounter;
using kite_test::kBlack;
using kite_test::kGreen;
using kite_test::kRed;
using kite_test::LogCapture;
using kite_test::Path;
using kite_test::Pixel;

// Six floats per vertex: three of position, then three of normal.
constexpr GLsizei kStride = 6 * sizeof(GLfloat);

// A 32 x 32 square from the origin: four corners of position and normal (0, 0, 1), and the six
// indices of its two front-facing triangles, in GL buffers of the test's own.
struct SquareBuffers {
    GLuint vertices = 0;
    GLuint indices = 0;

    SquareBuffers() {
        // The corners come in the order (0,0), (32,0), (0,32), (32,32), and triangles 0-1-2 and
        // 2-1-3 both wind counter-clockwise.
        const GLfloat corners[] = {0, 0,  0, 0, 0, 1, 32, 0,  0, 0, 0, 1,
                                   0, 32, 0, 0, 0, 1, 32, 32, 0, 0, 0, 1};
        const GLushort order[] = {0, 1, 2, 2, 1, 3};
        glGenBuffers(1, &vertices);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glGenBuffers(1, &indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof order, order, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // Deleting buffers needs the context current, so this must run before the surface goes, as
    // TearDown arranges.
    ~SquareBuffers() {
        glDeleteBuffers(1, &vertices);
        glDeleteBuffers(1, &indices);
    }
};

// The shared state of a built-in program, its position (and normal, where it has one) read
// from the square's buffer.
GLProgramState* squareState(const char* programKey) {
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(programKey);
    // With a buffer bound, nullptr is an offset of 0 into the bound array buffer, which at draw
    // time is the mesh's vertex buffer.
    state->getVertexAttribValue(GLProgram::ATTRIBUTE_NAME_POSITION)
        ->setPointer(3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    // Only programs with a normal attribute get this pointer; the normal starts 3 floats (12
    // bytes) into each vertex.
    if (auto* normal = state->getVertexAttribValue(GLProgram::ATTRIBUTE_NAME_NORMAL)) {
        normal->setPointer(3, GL_FLOAT, GL_FALSE, kStride,
                           reinterpret_cast<const GLvoid*>(3 * sizeof(GLfloat)));
    }
    return state;
}

Vec4 colourOf(Pixel p) {
    // Maps bytes 0 to 255 onto floats 0 to 1, the form display colours take.
    return Vec4(p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f);
}

// The value GL holds for a uniform of the state's program (the first element of an array).
std::vector<float> uniformValue(GLProgramState* state, const char* name, size_t size) {
    const GLuint program = state->getGLProgram()->getProgram();
    const GLint location = glGetUniformLocation(program, name);
    // A missing uniform fails the case but still returns zeros, so the caller's comparison runs
    // anyway.
    EXPECT_GE(location, 0) << name;
    std::vector<float> value(size);
    if (location >= 0) {
        glGetUniformfv(program, location, value.data());
    }
    return value;
}

void expectFloats(const std::vector<float>& seen, const std::vector<float>& expected,
                  const char* what) {
    // ASSERT in a void helper returns only from the helper, not from the case.
    ASSERT_EQ(seen.size(), expected.size()) << what;
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i], expected[i], 1e-4) << what << "[" << i << "]";
    }
}

// Mesh commands drawn by a renderer of the test's own, on both drawing paths.
class MeshCommandTest : public kite_test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // A fatal failure in the base set-up leaves no usable surface, so nothing more is made.
        if (HasFatalFailure()) {
            return;
        }
        square = std::make_unique<SquareBuffers>();
        flat = squareState(GLProgram::SHADER_3D_POSITION);
    }

    void TearDown() override {
        // Their vertex-array objects and the buffers go while the context lives.
        meshes.clear();
        square.reset();
        RendererTest::TearDown();
    }

    // The square moved to (x, y) in the colour, queued; kept until the test ends.
    MeshCommand* addMesh(float x, float y, Pixel p, GLuint texture = 0,
                         const BlendFunc& blend = BlendFunc::DISABLE) {
        meshes.push_back(std::make_unique<MeshCommand>());
        MeshCommand* mesh = meshes.back().get();
        Mat4 moved;
        // The translation puts the square's lower-left corner at (x, y), and the square spans 32
        // pixels from there.
        Mat4::createTranslation(x, y, 0, &moved);
        // Every mesh shares the flat program state and the one pair of buffers; only the texture,
        // blend and transform vary.
        mesh->init(0, texture, flat, blend, square->vertices, square->indices, GL_TRIANGLES,
                   GL_UNSIGNED_SHORT, 6, moved, 0);
        // The program draws with the display colour, so the pixels show which mesh drew where.
        mesh->setDisplayColor(colourOf(p));
        renderer->addCommand(mesh);
        return mesh;
    }

    std::unique_ptr<SquareBuffers> square;
    GLProgramState* flat = nullptr;
    std::vector<std::unique_ptr<MeshCommand>> meshes;
};

// What the second of two meshes has that the first has not. Each set-up of a batch points the
// program's position attribute at the buffer once.
enum class Difference { None, Texture, Blend, CullFaceMode, DepthTest, SkipBatching, Custom };

struct MeshBatchCase {
    const char* name;
    Difference difference;
    // 1 when the second mesh joins the first one's batch, 2 when it needs a set-up of its own.
    int setUps;
};

const MeshBatchCase kMeshBatchCases[] = {
    {"the same material", Difference::None, 1},
    {"another texture", Difference::Texture, 2},
    {"another blend function", Difference::Blend, 2},
    {"another cull-face mode", Difference::CullFaceMode, 2},
    {"depth testing", Difference::DepthTest, 2},
    {"batching skipped", Difference::SkipBatching, 2},
    {"a custom command in between", Difference::Custom, 2},
};

TEST_P(MeshCommandTest, MeshesOfOneMaterialShareOneSetUp) {
    for (const MeshBatchCase& c : kMeshBatchCases) {
        SCOPED_TRACE(c.name);
        // The renderer and the surface carry over between rows, so each row starts from black and
        // zeroed stats.
        clearTo(kBlack);
        renderer->clearDrawStats();
        addMesh(0, 0, kRed);
        // Declared outside the if so that it lives until render runs.
        CustomCommand custom;
        if (c.difference == Difference::Custom) {
            custom.init(0);
            renderer->addCommand(&custom);
        }
        MeshCommand* second =
            addMesh(32, 32, kGreen, c.difference == Difference::Texture ? white : 0,
                    c.difference == Difference::Blend ? BlendFunc::ALPHA_PREMULTIPLIED
                                                      : BlendFunc::DISABLE);
        // GL_BACK has to match the first mesh, so that every row except the cull-face one can
        // batch.
        second->setCullFace(c.difference == Difference::CullFaceMode ? GL_FRONT : GL_BACK);
        second->setDepthTestEnabled(c.difference == Difference::DepthTest);
        second->setSkipBatching(c.difference == Difference::SkipBatching);

        GLCallCounter calls;
        renderer->render();
        EXPECT_EQ(calls.count("glVertexAttribPointer"), c.setUps);
        EXPECT_EQ(calls.count("glDrawElements"), 2);
        // There are two draw calls either way: batching shares the set-up, not the draw.
        EXPECT_EQ(renderer->getDrawnBatches(), 2);
        // 6 indices per mesh make 12 in all.
        EXPECT_EQ(renderer->getDrawnVertices(), 12);
        EXPECT_EQ(readPixel(16, 16), kRed);
        EXPECT_EQ(readPixel(48, 48), kGreen) << "each mesh draws with its own model-view";
        // The corners outside both squares stay black.
        EXPECT_EQ(readPixel(48, 16), kBlack);
        EXPECT_EQ(readPixel(16, 48), kBlack);
    }
}

TEST_P(MeshCommandTest, RenderStateHoldsOnlyWhileTheMeshDraws) {
    // This GL state before the frame differs from what the mesh asks for, so the test can see it
    // put back.
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Culls its own front faces: nothing of it shows.
    MeshCommand* mesh = addMesh(0, 0, kGreen);
    mesh->setCullFaceEnabled(true);
    mesh->setCullFace(GL_FRONT);
    mesh->setDepthTestEnabled(true);
    mesh->setDepthWriteEnabled(true);
    // Front-facing too: it shows only when the quad ends the mesh's batch and its state.
    addQuad(32, 32, 32, 32, kRed);
    GLboolean cullFace = GL_TRUE, depthTest = GL_TRUE, depthMask = GL_TRUE;
    GLint cullMode = 0;
    CustomCommand probe;
    probe.init(0);
    // The probe runs after the quad and reads the state left once the mesh's batch has ended.
    probe.func = [&] {
        cullFace = glIsEnabled(GL_CULL_FACE);
        glGetIntegerv(GL_CULL_FACE_MODE, &cullMode);
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    };
    renderer->addCommand(&probe);
    renderer->render();

    // The mesh culled its own front faces, so its place stays black.
    EXPECT_EQ(readPixel(16, 16), kBlack);
    EXPECT_EQ(readPixel(48, 48), kRed);
    // As the two-dimensional group set them before the mesh.
    EXPECT_EQ(cullFace, GL_FALSE);
    EXPECT_EQ(cullMode, GL_BACK);
    EXPECT_EQ(depthTest, GL_FALSE);
    EXPECT_EQ(depthMask, GL_FALSE);
    // As they were before the frame.
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_TRUE);
}

TEST_P(MeshCommandTest, MeshWithoutProgramStateOrBuffersIsSkipped) {
    struct Case {
        const char* name;
        bool state, vertices, indices;
    } const cases[] = {
        {"no program state", false, true, true},
        {"no vertex buffer", true, false, true},
        {"no index buffer", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearTo(kBlack);
        renderer->clearDrawStats();
        LogCapture log;
        MeshCommand broken;
        // Each row leaves out one of the program state, the vertex buffer or the index buffer, and
        // the good mesh queued after it must still draw.
        broken.init(0, 0, c.state ? flat : nullptr, BlendFunc::DISABLE,
                    c.vertices ? square->vertices : 0, c.indices ? square->indices : 0,
                    GL_TRIANGLES, GL_UNSIGNED_SHORT, 6, Mat4::IDENTITY, 0);
        renderer->addCommand(&broken);
        addMesh(32, 32, kGreen);
        renderer->render();
        EXPECT_TRUE(log.contains("skipped a mesh command")) << log.text();
        // One batch: the skipped mesh adds none.
        EXPECT_EQ(renderer->getDrawnBatches(), 1);
        EXPECT_EQ(readPixel(48, 48), kGreen);
    }
}

TEST_P(MeshCommandTest, MatrixPaletteReachesTheSkinnedProgramAndOutlivesItsCommand) {
    // The skinned program's shared state gets the square's position pointer just as the flat state
    // does.
    GLProgramState* skinned = squareState(GLProgram::SHADER_3D_SKINPOSITION_TEXTURE);
    const GLuint red = makeSolidTexture(kRed);
    // The unset blend attributes read (0, 0, 0, 1): all the weight on joint 1, whose three
    // rows move the square right by 32.
    auto palette = std::make_unique<std::vector<Vec4>>(std::vector<Vec4>{
        {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 32}, {0, 1, 0, 0}, {0, 0, 1, 0}});
    auto first = std::make_unique<MeshCommand>();
    first->init(0, red, skinned, BlendFunc::DISABLE, square->vertices, square->indices,
                GL_TRIANGLES, GL_UNSIGNED_SHORT, 6, Mat4::IDENTITY, 0);
    first->setMatrixPalette(palette->data());
    first->setMatrixPaletteSize(static_cast<int>(palette->size()));
    renderer->addCommand(first.get());
    renderer->render();
    // Moved right by 32, the square covers x from 32 to 64, so (48, 16) is red and its old place
    // at (16, 16) is black.
    EXPECT_EQ(readPixel(48, 16), kRed);
    EXPECT_EQ(readPixel(16, 16), kBlack);

    // The state is shared and keeps its palette callback after the command and its rows are
    // gone; a later mesh without a palette must not read them.
    first.reset();
    palette.reset();
    clearTo(kBlack);
    MeshCommand later;
    later.init(0, red, skinned, BlendFunc::DISABLE, square->vertices, square->indices, GL_TRIANGLES,
               GL_UNSIGNED_SHORT, 6, Mat4::IDENTITY, 0);
    renderer->addCommand(&later);
    renderer->render();
    // GL keeps a program's uniform values between draws, so the palette sent for the first mesh
    // still moves the square right.
    EXPECT_EQ(readPixel(48, 16), kRed);
}

// Each case runs once per drawing path, and pathName names each instance.
INSTANTIATE_TEST_SUITE_P(BothPaths, MeshCommandTest,
                         ::testing::Values(Path::VertexArrays, Path::PlainBuffers),
                         kite_test::pathName);

// Draws the square through a mesh command of its own, at its place in the scene.
class MeshNode : public kite::Node {
public:
    static MeshNode* create(GLProgramState* state, const SquareBuffers& square) {
        auto* node = new MeshNode(state, square);
        // init runs before autorelease; the scene's addChild is what then keeps the node alive.
        node->init();
        node->autorelease();
        return node;
    }
    void draw(kite::Renderer* renderer, const Mat4& transform, uint32_t flags) override {
        // The command is set up again on every draw with the transform and flags the scene passes
        // in, so it follows the node's place.
        command.init(getGlobalZOrder(), 0, _state, BlendFunc::DISABLE, _square.vertices,
                     _square.indices, GL_TRIANGLES, GL_UNSIGNED_SHORT, 6, transform, flags);
        renderer->addCommand(&command);
    }

    MeshCommand command;

private:
    MeshNode(GLProgramState* state, const SquareBuffers& square) : _state(state), _square(square) {}

    GLProgramState* _state;
    // A reference, so the node must not outlive the fixture's SquareBuffers; TearDown resets the
    // engine before freeing them.
    const SquareBuffers& _square;
};

enum class Kind { Ambient, Directional };

struct LightShape {
    Kind kind;
    Color3B colour;
    float intensity = 1;
    // Meshes pick lights by their light mask, and the default flag of 1 matches the mask of 1 that
    // the cases set.
    uint32_t flag = 1;
    bool enabled = true;
};

kite::BaseLight* makeLight(const LightShape& shape) {
    kite::BaseLight* light = nullptr;
    if (shape.kind == Kind::Ambient) {
        light = kite::AmbientLight::create(shape.colour);
    } else {
        light = kite::DirectionLight::create(shape.colour);
    }
    light->setIntensity(shape.intensity);
    light->setLightFlag(shape.flag);
    light->setEnabled(shape.enabled);
    return light;
}

// A running scene with a mesh node over the bottom-left quarter, drawn by the director's frames
// with a projection of the surface's pixels.
class MeshLightTest : public kite_test::RenderTestSurface {
protected:
    void SetUp() override {
        RenderTestSurface::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        kite::Director* director = kite::Director::getInstance();
        director->setOpenGLView(kite_test::FrameView::create(kWidth, kHeight));
        director->setProjection(kite::Director::Projection::_2D);
        square = std::make_unique<SquareBuffers>();
        scene = kite::Scene::create();
        director->runWithScene(scene);
    }

    void TearDown() override {
        // The engine goes first, taking the scene and its nodes with it, before the buffers those
        // nodes refer to.
        kite_test::resetEngine();
        square.reset();
        RenderTestSurface::TearDown();
    }

    MeshNode* addMesh(const char* programKey) {
        MeshNode* mesh = MeshNode::create(squareState(programKey), *square);
        scene->addChild(mesh);
        return mesh;
    }
    // mainLoop draws one frame of the running scene.
    static void frame() { kite::Director::getInstance()->mainLoop(); }

    std::unique_ptr<SquareBuffers> square;
    kite::Scene* scene = nullptr;
};

struct AmbientCase {
    const char* name;
    std::vector<LightShape> lights;
    // What multiplies the red, green and blue of the mesh's colour.
    float r, g, b;
};

const AmbientCase kAmbientCases[] = {
    {"one ambient light", {{Kind::Ambient, {100, 50, 200}}}, 100, 50, 200},
    {"its intensity", {{Kind::Ambient, {100, 50, 200}, 0.5f}}, 50, 25, 100},
    {"ambient lights add up",
     {{Kind::Ambient, {100, 0, 0}}, {Kind::Ambient, {0, 60, 0}}},
     100,
     60,
     0},
    {"a flag outside the mask",
     {{Kind::Ambient, {100, 50, 200}}, {Kind::Ambient, {50, 50, 50}, 1, 2}},
     100,
     50,
     200},
    {"a disabled light",
     {{Kind::Ambient, {100, 50, 200}}, {Kind::Ambient, {50, 50, 50}, 1, 1, false}},
     100,
     50,
     200},
    {"a directional light",
     {{Kind::Ambient, {100, 50, 200}}, {Kind::Directional, {255, 255, 255}}},
     100,
     50,
     200},
    {"no ambient light", {{Kind::Directional, {255, 255, 255}}}, 0, 0, 0},
};

TEST_F(MeshLightTest, AmbientLightsTintMeshesWithoutNormals) {
    MeshNode* mesh = addMesh(GLProgram::SHADER_3D_POSITION);
    const Vec4 display(1, 0.5f, 1, 0.8f);
    mesh->command.setDisplayColor(display);
    // Mask 1 takes only lights whose flag is 1.
    mesh->command.setLightMask(1);
    GLProgramState* state =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_3D_POSITION);
    for (const AmbientCase& c : kAmbientCases) {
        SCOPED_TRACE(c.name);
        std::vector<kite::BaseLight*> lights;
        for (const LightShape& shape : c.lights) {
            lights.push_back(makeLight(shape));
            scene->addChild(lights.back());
        }
        frame();
        // Each channel is display × factor / 255; in the first row green is 0.5 × 50 / 255. Alpha
        // keeps the display's 0.8.
        const std::vector<float> expected = {display.x * c.r / 255, display.y * c.g / 255,
                                             display.z * c.b / 255, display.w};
        expectFloats(uniformValue(state, "u_color", 4), expected, "u_color");
        // Sent before the mesh drew, not only kept for the next frame.
        const Pixel p = readPixel(16, 16);
        // A tolerance of one step out of 255 allows for rounding into bytes.
        EXPECT_NEAR(p.r, expected[0] * 255, 1);
        EXPECT_NEAR(p.g, expected[1] * 255, 1);
        EXPECT_NEAR(p.b, expected[2] * 255, 1);
        for (kite::BaseLight* light : lights) {
            scene->removeChild(light);
        }
        // Each row removes its lights, so the next row starts with none.
        EXPECT_TRUE(scene->getLights().empty());
    }
}

TEST_F(MeshLightTest, LitProgramGetsEachKindOfLight) {
    MeshNode* mesh = addMesh(GLProgram::SHADER_3D_POSITION_NORMAL);
    mesh->command.setLightMask(1);
    // Outside the mask: it must not take the only directional place.
    scene->addChild(makeLight({Kind::Directional, {9, 9, 9}, 1, 2}));
    kite::DirectionLight* direction = kite::DirectionLight::create({255, 128, 0});
    Mat4 turned;  // third column (0, 3, 4): shines along (0, -0.6, -0.8)
    turned.m[8] = 0;
    turned.m[9] = 3;
    turned.m[10] = 4;
    // The direction is the third column, normalised and negated: (0, 3, 4) / 5 gives (0, 0.6,
    // 0.8), shining along (0, -0.6, -0.8).
    direction->setAdditionalTransform(&turned);
    scene->addChild(direction);
    scene->addChild(kite::PointLight::create({10, 20, 30}, {0, 255, 0}, 50));
    // An inner angle of 0.5 and an outer angle of 1.0 radians, with range 4; they are sent as
    // their cosines and as 1/4.
    kite::SpotLight* spot = kite::SpotLight::create({1, 2, 3}, {0, 0, 255}, 0.5f, 1.0f, 4);
    spot->setIntensity(2);
    scene->addChild(spot);
    kite::AmbientLight* ambient = kite::AmbientLight::create({51, 102, 153});
    // 0.5 × (51, 102, 153) / 255 gives (0.1, 0.2, 0.3).
    ambient->setIntensity(0.5f);
    scene->addChild(ambient);
    frame();

    GLProgramState* state =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_3D_POSITION_NORMAL);
    const struct {
        const char* name;
        std::vector<float> expected;
    } uniforms[] = {
        {"u_DirLightSourceColor", {1, 128 / 255.0f, 0}},
        {"u_DirLightSourceDirection", {0, -0.6f, -0.8f}},
        {"u_PointLightSourceColor", {0, 1, 0}},
        {"u_PointLightSourcePosition", {10, 20, 30}},
        {"u_PointLightSourceRangeInverse", {1 / 50.0f}},
        {"u_SpotLightSourceColor",
         {0, 0, 1}},  // intensity scales only directional and ambient light
        {"u_SpotLightSourcePosition", {1, 2, 3}},
        {"u_SpotLightSourceDirection", {0, 0, -1}},
        {"u_SpotLightSourceInnerAngleCos", {std::cos(0.5f)}},
        {"u_SpotLightSourceOuterAngleCos", {std::cos(1.0f)}},
        {"u_SpotLightSourceRangeInverse", {0.25f}},
        {"u_AmbientLightSourceColor", {0.1f, 0.2f, 0.3f}},
    };
    for (const auto& u : uniforms) {
        // Each uniform is read back from GL after the frame, and for an array only its first
        // element.
        expectFloats(uniformValue(state, u.name, u.expected.size()), u.expected, u.name);
    }
}

}  // namespace
