/*
 * Checks the engine's GL program wrapper, its cache of built-in programs and the per-program state
 * objects against a real GL context given by RenderTestSurface. Programs are built from sources
 * through initWithByteArrays, link and updateUniforms, in that order. The cache hands out
 * built-ins by key, and GLProgramState wraps one program to hold user uniforms and vertex
 * attributes and to send them when applied. GLCallCounter counts the GL calls made while it lives
 * and LogCapture collects log output, so cases can check that unchanged values are not sent and
 * that errors are logged with the driver's text. Built-in KT_ uniforms for time, random values and
 * samplers are filled by setUniformsForBuiltins.
 */
#include "kite/renderer/GLProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kite/base/Director.h"
#include "kite/base/PoolManager.h"
#include "kite/math/RandomHelper.h"
#include "kite/renderer/GLProgramCache.h"
#include "kite/renderer/GLProgramState.h"
#include "tests/support/GLCallCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderTestSurface.h"

namespace {

using kite::GLProgram;
using kite::GLProgramCache;
using kite::GLProgramState;
using kite_test::GLCallCounter;
using kite_test::LogCapture;

class GLProgramTest : public kite_test::RenderTestSurface {
protected:
    // A linked program of the given sources; the test owns the reference.
    static GLProgram* build(const char* vertexSource, const char* fragmentSource) {
        auto* program = new GLProgram();
        EXPECT_TRUE(program->initWithByteArrays(vertexSource, fragmentSource));
        EXPECT_TRUE(program->link());
        // The steps must run in this order: link needs both compiled shaders, and updateUniforms
        // needs the linked program's uniform locations.
        program->updateUniforms();
        return program;
    }
};

const char* const kPlainVertex =
    "attribute vec4 a_position; void main() { gl_Position = a_position; }";
const char* const kPlainFragment = "void main() { gl_FragColor = vec4(1.0); }";

// Every built-in key the cache must serve; a key left out of this list goes unchecked.
const char* const kAllKeys[] = {
    GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR,
    GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
    GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST,
    GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV,
    GLProgram::SHADER_NAME_POSITION_COLOR,
    GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE,
    GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP,
    GLProgram::SHADER_NAME_POSITION_TEXTURE,
    GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR,
    GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR,
    GLProgram::SHADER_NAME_POSITION_U_COLOR,
    GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR,
    GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL,
    GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW,
    GLProgram::SHADER_NAME_POSITION_GRAYSCALE,
    GLProgram::SHADER_NAME_LABEL_NORMAL,
    GLProgram::SHADER_NAME_LABEL_OUTLINE,
    GLProgram::SHADER_3D_POSITION,
    GLProgram::SHADER_3D_POSITION_TEXTURE,
    GLProgram::SHADER_3D_SKINPOSITION_TEXTURE,
    GLProgram::SHADER_3D_POSITION_NORMAL,
    GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE,
    GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE,
    GLProgram::SHADER_3D_PARTICLE_COLOR,
    GLProgram::SHADER_3D_PARTICLE_TEXTURE,
    GLProgram::SHADER_3D_SKYBOX,
    GLProgram::SHADER_3D_TERRAIN,
};

TEST_F(GLProgramTest, EveryBuiltInProgramCompilesAndLinks) {
    LogCapture log;
    GLProgramCache* cache = GLProgramCache::getInstance();
    for (const char* key : kAllKeys) {
        GLProgram* program = cache->getGLProgram(key);
        ASSERT_NE(program, nullptr) << key;
        // Starting from GL_FALSE means a query that writes nothing fails the check.
        GLint linked = GL_FALSE;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << key;
    }
    // No built-in wrote anything to the log while it was compiled and linked.
    EXPECT_EQ(log.text(), "");
    // An unknown key gives null and not some fallback program.
    EXPECT_EQ(cache->getGLProgram("ShaderNobodyWrote"), nullptr);
}

TEST_F(GLProgramTest, BuiltInUniformsAreNotUserUniformsAndArraysLoseTheirIndex) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* sprite = cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    // Built-in uniforms are kept out of the user list, so this program has no user uniforms and
    // its state holds none.
    EXPECT_TRUE(sprite->getUserUniforms().empty());
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(sprite)->getUniformCount(), 0u);
    EXPECT_NE(sprite->getVertexAttrib("a_position"), nullptr);
    // The attributes take fixed indices: position 0, colour 1 and texture coordinate 2.
    EXPECT_EQ(sprite->getVertexAttrib("a_position")->index, 0u);
    EXPECT_EQ(sprite->getVertexAttrib("a_color")->index, 1u);
    EXPECT_EQ(sprite->getVertexAttrib("a_texCoord")->index, 2u);

    GLProgram* terrain = cache->getGLProgram(GLProgram::SHADER_3D_TERRAIN);
    ASSERT_NE(terrain->getUniform("u_detailSize"), nullptr);
    // An array uniform is kept under its bare name with its element count; the [0] name that GL
    // reports is not a key.
    EXPECT_EQ(terrain->getUniform("u_detailSize")->size, 4);
    EXPECT_EQ(terrain->getUniform("u_detailSize[0]"), nullptr);
    GLProgram* skinned = cache->getGLProgram(GLProgram::SHADER_3D_SKINPOSITION_TEXTURE);
    ASSERT_NE(skinned->getUniform("u_matrixPalette"), nullptr);
    EXPECT_EQ(skinned->getUniform("u_matrixPalette")->size, 180);
    for (const auto& entry : terrain->getUserUniforms()) {
        // No KT_-prefixed built-in may appear among the terrain program's user uniforms.
        EXPECT_NE(entry.first.compare(0, 3, "KT_"), 0) << entry.first;
    }
}

TEST_F(GLProgramTest, CompileErrorIsLoggedWithTheDriversLog) {
    LogCapture log;
    GLProgram program;
    // A compile failure makes init return false before any link is tried.
    EXPECT_FALSE(program.initWithByteArrays(kPlainVertex, "void main() { gl_FragColor = nope; }"));
    EXPECT_TRUE(log.contains("fragment shader compile error")) << log.text();
    // nope is the undeclared name, so finding it shows that the driver's info log made it into the
    // message.
    EXPECT_TRUE(log.contains("nope")) << "the driver's message names the culprit: " << log.text();
}

TEST_F(GLProgramTest, LinkErrorIsLoggedAndReported) {
    LogCapture log;
    GLProgram program;
    // The fragment stage reads a varying that the vertex stage never declares.
    ASSERT_TRUE(program.initWithByteArrays(
        kPlainVertex, "varying lowp vec4 v_missing; void main() { gl_FragColor = v_missing; }"));
    EXPECT_FALSE(program.link());
    EXPECT_TRUE(log.contains("link error")) << log.text();
    EXPECT_TRUE(log.contains("v_missing")) << log.text();
    // A failed link leaves no user uniforms recorded.
    EXPECT_TRUE(program.getUserUniforms().empty());
}

TEST_F(GLProgramTest, UniformValueCacheSendsOnlyChangedValues) {
    GLProgram* program =
        build(kPlainVertex, "uniform lowp vec4 u_tint; void main() { gl_FragColor = u_tint; }");
    // The location is taken before the counter starts, so only the setters' calls are counted.
    const GLint location = program->getUniform("u_tint")->location;
    program->use();
    GLCallCounter calls;
    program->setUniformLocationWith4f(location, 1, 2, 3, 4);
    // The same four values a second time make no GL call.
    program->setUniformLocationWith4f(location, 1, 2, 3, 4);
    EXPECT_EQ(calls.count("glUniform4f"), 1);
    program->setUniformLocationWith4f(location, 1, 2, 3, 5);
    EXPECT_EQ(calls.count("glUniform4f"), 2);
    // -1, GL's location for a missing uniform, makes no call either.
    program->setUniformLocationWith4f(-1, 1, 2, 3, 5);
    EXPECT_EQ(calls.count("glUniform4f"), 2);

    GLfloat sent[4] = {};
    glGetUniformfv(program->getProgram(), location, sent);
    // Reading the value back from GL shows that the last changed value, w = 5, was really sent.
    EXPECT_EQ(sent[3], 5.0f);
    program->release();
}

TEST_F(GLProgramTest, TimeUniformsReachOnlyProgramsThatUseThem) {
    GLProgram* timeless = build(kPlainVertex, kPlainFragment);
    GLProgram* timed =
        build("attribute vec4 a_position; void main() { gl_Position = a_position * KT_CosTime.w; }",
              kPlainFragment);
    // Only the second program reads a time uniform (KT_CosTime), so only it should get a
    // glUniform4f.
    GLCallCounter calls;
    timeless->use();
    timeless->setUniformsForBuiltins(kite::Mat4::IDENTITY);
    EXPECT_EQ(calls.count("glUniform4f"), 0);
    timed->use();
    timed->setUniformsForBuiltins(kite::Mat4::IDENTITY);
    // Exactly one glUniform4f goes out, for the one time uniform the timed program uses.
    EXPECT_EQ(calls.count("glUniform4f"), 1);

    GLfloat cosTime[4] = {};
    glGetUniformfv(timed->getProgram(),
                   glGetUniformLocation(timed->getProgram(), GLProgram::UNIFORM_NAME_COS_TIME),
                   cosTime);
    EXPECT_EQ(cosTime[3], 1.0f) << "cos of time 0";
    timeless->release();
    timed->release();
}

// Time advances by frames drawn at the animation interval, not by the clock.
TEST_F(GLProgramTest, TimeIsFramesDrawnTimesTheInterval) {
    kite::Director* director = kite::Director::getInstance();
    director->setAnimationInterval(1.0 / 60);
    // 120 frames at 1/60 s each give a time of 2 s.
    for (int frame = 0; frame < 120; ++frame) {
        director->drawScene();
    }
    GLProgram* timed =
        build("attribute vec4 a_position; void main() { gl_Position = a_position * KT_Time.x; }",
              kPlainFragment);
    timed->use();
    timed->setUniformsForBuiltins(kite::Mat4::IDENTITY);

    GLfloat time[4] = {};
    glGetUniformfv(timed->getProgram(),
                   glGetUniformLocation(timed->getProgram(), GLProgram::UNIFORM_NAME_TIME), time);
    // The components read 2/10, 2, 2 × 2 and 2 × 4, which are 0.2, 2, 4 and 8.
    EXPECT_FLOAT_EQ(time[0], 0.2f);
    EXPECT_FLOAT_EQ(time[1], 2.0f);
    EXPECT_FLOAT_EQ(time[2], 4.0f);
    EXPECT_FLOAT_EQ(time[3], 8.0f);
    timed->release();
    // The frames drawn live in the director, so the director and the pool are torn down for the
    // next case.
    director->purgeDirector();
    kite::PoolManager::destroyInstance();
}

// The random uniform is drawn from the engine's one generator, so a seed repeats it.
TEST_F(GLProgramTest, RandomUniformIsInTheUnitRangeAndRepeatsUnderASeed) {
    GLProgram* random = build(
        "attribute vec4 a_position; void main() { gl_Position = a_position * KT_Random01.x; }",
        kPlainFragment);
    random->use();
    const GLint location =
        glGetUniformLocation(random->getProgram(), GLProgram::UNIFORM_NAME_RANDOM01);
    auto draw = [&](unsigned seed) {
        // Reseeding the shared engine just before sending makes the four values depend on the seed
        // alone.
        kite::RandomHelper::getEngine().seed(seed);
        random->setUniformsForBuiltins(kite::Mat4::IDENTITY);
        std::vector<GLfloat> values(4);
        glGetUniformfv(random->getProgram(), location, values.data());
        return values;
    };
    const std::vector<GLfloat> first = draw(7);
    for (GLfloat value : first) {
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
    // Two differing components show that each component is a fresh draw and not one value copied.
    EXPECT_NE(first[0], first[1]);
    // The same seed gives the same four values.
    EXPECT_EQ(draw(7), first);
    random->release();
}

TEST_F(GLProgramTest, SamplersPointAtTheirUnits) {
    GLProgram* program = build(
        "attribute vec4 a_position; varying vec2 v; void main() { gl_Position = a_position; v = "
        "a_position.xy; }",
        "varying mediump vec2 v; void main() { gl_FragColor = texture2D(KT_Texture0, v) + "
        "texture2D(KT_Texture2, v); }");
    GLint unit = -1;
    // Only KT_Texture0 and KT_Texture2 are used. KT_Texture2 still points at unit 2, not at 1 as
    // its place among the used samplers would suggest.
    glGetUniformiv(program->getProgram(),
                   glGetUniformLocation(program->getProgram(), "KT_Texture2"), &unit);
    EXPECT_EQ(unit, 2);
    program->release();
}

TEST_F(GLProgramTest, DescriptionNamesTheGLObjects) {
    GLProgram* program = build(kPlainVertex, kPlainFragment);
    char expected[128];
    // %08zX prints the object's address in hexadecimal, padded to eight digits; both shader ids
    // read 0 once the program has linked.
    std::snprintf(expected, sizeof expected,
                  "<GLProgram = %08zX | Program = %i, VertexShader = 0, FragmentShader = 0>",
                  static_cast<size_t>(reinterpret_cast<uintptr_t>(program)),
                  static_cast<int>(program->getProgram()));
    EXPECT_EQ(program->getDescription(), expected);
    program->release();
}

TEST_F(GLProgramTest, ProgramStatesAreSharedPerKey) {
    GLProgramState* first =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
    ASSERT_NE(first, nullptr);
    // A second lookup by the same key returns the same object.
    EXPECT_EQ(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP),
        first);
    EXPECT_EQ(first->getGLProgram(), GLProgramCache::getInstance()->getGLProgram(
                                         GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
    // An unknown key gives null, just as the cache does.
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("NoSuchProgram"), nullptr);
}

TEST_F(GLProgramTest, ProgramStateSendsItsUniformsAndCallbacks) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    // u_color is the one user uniform; built-ins are not counted.
    EXPECT_EQ(state->getUniformCount(), 1u);
    state->setUniformVec4("u_color", kite::Vec4(0.25f, 0.5f, 0.75f, 1.0f));
    // Setting a name the program lacks is tolerated and changes nothing that is sent.
    state->setUniformVec4("u_nothing", kite::Vec4(1, 1, 1, 1));
    state->apply(kite::Mat4::IDENTITY);
    const GLint location = program->getUniform("u_color")->location;
    GLfloat sent[4] = {};
    glGetUniformfv(program->getProgram(), location, sent);
    // The green component read back from GL shows that apply sent the stored value.
    EXPECT_EQ(sent[1], 0.5f);

    int calls = 0;
    // applyUniforms runs this callback with the program and the uniform it was set for.
    state->setUniformCallback("u_color", [&](GLProgram* p, kite::Uniform* u) {
        EXPECT_EQ(p, program);
        EXPECT_EQ(u->name, "u_color");
        ++calls;
    });
    state->applyUniforms();
    // It ran once for the one applyUniforms call.
    EXPECT_EQ(calls, 1);
}

TEST_F(GLProgramTest, ProgramStateEnablesOnlyTheAttributesItWasGiven) {
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    // An attribute counts only once it has been given a pointer or a callback, so the flags start
    // at 0.
    EXPECT_EQ(state->getVertexAttribsFlags(), 0u);
    // A name the program lacks gives null.
    EXPECT_EQ(state->getVertexAttribValue("a_unknown"), nullptr);
    const GLfloat positions[4] = {};
    state->getVertexAttribValue("a_position")->setPointer(2, GL_FLOAT, GL_FALSE, 0, positions);
    int colourCalls = 0;
    state->getVertexAttribValue("a_color")->setCallback([&](kite::VertexAttrib* attribute) {
        EXPECT_EQ(attribute->index, 1u);
        ++colourCalls;
    });

    GLCallCounter calls;
    state->applyAttributes();
    // 3 means bits 0 and 1: position at index 0 and colour at index 1. The texture coordinate at
    // index 2 was given nothing.
    EXPECT_EQ(state->getVertexAttribsFlags(), 3u);
    EXPECT_EQ(calls.count("glEnableVertexAttribArray"), 2);
    // Only the pointer attribute calls glVertexAttribPointer; the colour gets its callback
    // instead.
    EXPECT_EQ(calls.count("glVertexAttribPointer"), 1);
    EXPECT_EQ(colourCalls, 1);
    GLint enabled = GL_FALSE;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_TRUE);
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    // Index 2 stays disabled because it was never given a pointer or a callback.
    EXPECT_EQ(enabled, GL_FALSE);
}

}  // namespace
