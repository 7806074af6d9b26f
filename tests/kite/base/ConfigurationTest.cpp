/*
 * Tests the Configuration singleton: the build keys it starts with, the defaults it returns for
 * unknown keys, and what gatherGPUInfo records under gl.* keys and behind the supports* getters.
 * Every fixture destroys the instance in TearDown, so each test starts from a fresh getInstance.
 * Gathering is exercised three ways. It runs with no current context, through a fake driver placed
 * in the engine's kite::gl function table, and against a real context from GLTestSurface, whose
 * answers are compared with direct GL queries.
 */
#include "kite/base/Configuration.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "kite/renderer/GLFunctions.h"
#include "tests/support/GLTestSurface.h"

namespace {

using kite::Configuration;
using kite::Value;

// The lines of a description, without the blank first one.
std::multiset<std::string> infoLines(const std::string& info) {
    // A multiset keeps duplicates and ignores order, so the comparison holds however getInfo
    // orders its keys.
    std::multiset<std::string> lines;
    std::istringstream in(info);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.insert(line);
        }
    }
    return lines;
}

class ConfigurationTest : public ::testing::Test {
protected:
    void TearDown() override { Configuration::destroyInstance(); }
};

TEST_F(ConfigurationTest, StartsWithTheBuildKeysOnly) {
    Configuration* config = Configuration::getInstance();
    ASSERT_NE(config, nullptr);
    // A second call must return the same object.
    EXPECT_EQ(Configuration::getInstance(), config);

    EXPECT_EQ(config->getValue("kite.version").asString(), "kite 1.0");
    EXPECT_EQ(config->getValue("kite.build_type").asString(), "RELEASE");
    EXPECT_EQ(config->getValue("kite.compiled_with_profiler").getType(), Value::Type::BOOLEAN);
    EXPECT_FALSE(config->getValue("kite.compiled_with_profiler").asBool());
    EXPECT_TRUE(config->getValue("kite.compiled_with_gl_state_cache").asBool());

    // Compared line by line regardless of order because the key order is not fixed; the leading
    // blank line is checked separately below.
    EXPECT_EQ(infoLines(config->getInfo()), (std::multiset<std::string>{
                                                "{",
                                                "\tkite.version: kite 1.0",
                                                "\tkite.compiled_with_profiler: false",
                                                "\tkite.compiled_with_gl_state_cache: true",
                                                "\tkite.build_type: RELEASE",
                                                "}",
                                            }));
    EXPECT_EQ(config->getInfo().substr(0, 3), "\n{\n");
}

TEST_F(ConfigurationTest, NothingIsSupportedBeforeGathering) {
    Configuration* config = Configuration::getInstance();
    // Before gathering, the texture limit reads 0 and every support flag is false, while each
    // light count starts at 1.
    EXPECT_EQ(config->getMaxTextureSize(), 0);
    EXPECT_FALSE(config->supportsNPOT());
    EXPECT_FALSE(config->supportsPVRTC());
    EXPECT_FALSE(config->supportsS3TC());
    EXPECT_FALSE(config->supportsATITC());
    EXPECT_FALSE(config->supportsBGRA8888());
    EXPECT_FALSE(config->supportsShareableVAO());
    EXPECT_EQ(config->getMaxSupportDirLightInShader(), 1);
    EXPECT_EQ(config->getMaxSupportPointLightInShader(), 1);
    EXPECT_EQ(config->getMaxSupportSpotLightInShader(), 1);
}

TEST_F(ConfigurationTest, UnknownKeysAnswerTheGivenDefault) {
    Configuration* config = Configuration::getInstance();
    EXPECT_EQ(config->getValue("kite.fps", Value(60)).asInt(), 60);
    EXPECT_EQ(config->getValue("kite.gl.projection", Value("3d")).asString(), "3d");
    // With no default given, a missing key answers a value of type NONE.
    EXPECT_EQ(config->getValue("kite.display_fps").getType(), Value::Type::NONE);
    // A stored key wins over the default.
    EXPECT_EQ(config->getValue("kite.version", Value("other")).asString(), "kite 1.0");
}

// With no current context the driver answers null strings and no extensions.
TEST_F(ConfigurationTest, GatheringWithoutAContextFindsNothing) {
    Configuration* config = Configuration::getInstance();
    config->gatherGPUInfo();
    // The vendor is still stored as a STRING, empty here, and NPOT reads as supported even though
    // no extension was found.
    EXPECT_EQ(config->getValue("gl.vendor").getType(), Value::Type::STRING);
    EXPECT_EQ(config->getValue("gl.vendor").asString(), "");
    EXPECT_EQ(config->getValue("gl.version").asString(), "");
    EXPECT_FALSE(config->getValue("gl.supports_S3TC").asBool());
    EXPECT_FALSE(config->supportsShareableVAO());
    EXPECT_TRUE(config->supportsNPOT());
}

TEST_F(ConfigurationTest, DestroyStartsAfresh) {
    Configuration::getInstance()->gatherGPUInfo();
    // Destroying twice in a row must do no harm, and the next getInstance builds an object without
    // the gathered gl keys.
    Configuration::destroyInstance();
    Configuration::destroyInstance();
    EXPECT_EQ(Configuration::getInstance()->getValue("gl.vendor").getType(), Value::Type::NONE);
}

// A driver of the test's making, reached through the engine's GL table.
class ConfigurationFakeDriverTest : public ConfigurationTest {
protected:
    void SetUp() override {
        // The whole table is copied so TearDown can put the real entry points back before the
        // instance is destroyed.
        saved_ = kite::gl;
        // Captureless lambdas convert to the table's function pointers; every string query other
        // than GL_EXTENSIONS answers "fake".
        kite::gl.getString = [](GLenum name) -> const GLubyte* {
            const char* text = name == GL_EXTENSIONS ? "GL_EXT_texture_compression_s3tc "
                                                       "GL_OES_vertex_array_object"
                                                     : "fake";
            return reinterpret_cast<const GLubyte*>(text);
        };
        // Every integer limit reads 16 except GL_MAX_TEXTURE_SIZE at 4096, which is why both
        // texture units and samples come back as 16.
        kite::gl.getIntegerv = [](GLenum name, GLint* value) {
            *value = name == GL_MAX_TEXTURE_SIZE ? 4096 : 16;
        };
    }
    void TearDown() override {
        // Restored before the base TearDown destroys the instance.
        kite::gl = saved_;
        ConfigurationTest::TearDown();
    }

private:
    kite::GLFunctions saved_;
};

TEST_F(ConfigurationFakeDriverTest, GathersThroughTheGLTable) {
    Configuration* config = Configuration::getInstance();
    config->gatherGPUInfo();

    EXPECT_EQ(config->getValue("gl.vendor").asString(), "fake");
    EXPECT_EQ(config->getValue("gl.version").asString(), "fake");
    EXPECT_EQ(config->getMaxTextureSize(), 4096);
    EXPECT_EQ(config->getValue("gl.max_texture_units").asInt(), 16);
    EXPECT_EQ(config->getValue("gl.max_samples_allowed").asInt(), 16);
    EXPECT_TRUE(config->supportsS3TC());
    EXPECT_TRUE(config->getValue("gl.supports_S3TC").asBool());
    // The fake extension string has GL_OES_vertex_array_object, and that alone turns the
    // shareable-VAO flag on.
    EXPECT_TRUE(config->supportsShareableVAO());
    EXPECT_FALSE(config->supportsPVRTC());
    EXPECT_FALSE(config->getValue("gl.supports_ETC1").asBool());
    EXPECT_FALSE(config->getValue("gl.supports_discard_framebuffer").asBool());
}

class ConfigurationGLTest : public kite_test::GLTestSurface {
protected:
    void TearDown() override {
        Configuration::destroyInstance();
        GLTestSurface::TearDown();
    }

    static std::string glText(GLenum name) {
        // Calls GL directly rather than through kite::gl, so the context's own answer is the
        // reference.
        return reinterpret_cast<const char*>(glGetString(name));
    }

    static bool hasExtension(const std::string& name) {
        // A substring match, so a name that sits inside a longer extension name also counts.
        return glText(GL_EXTENSIONS).find(name) != std::string::npos;
    }

    static int glInteger(GLenum name) {
        // Stays -1 if the query writes nothing.
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }
};

TEST_F(ConfigurationGLTest, GathersTheContextsStringsAndLimits) {
    Configuration* config = Configuration::getInstance();
    config->gatherGPUInfo();

    EXPECT_EQ(config->getValue("gl.vendor").asString(), glText(GL_VENDOR));
    EXPECT_EQ(config->getValue("gl.renderer").asString(), glText(GL_RENDERER));
    std::string version = config->getValue("gl.version").asString();
    // rfind with start position 0 checks that the version begins with the prefix.
    EXPECT_EQ(version.rfind("OpenGL ES", 0), 0u) << version;

    EXPECT_GE(config->getMaxTextureSize(), 64);
    EXPECT_EQ(config->getMaxTextureSize(), glInteger(GL_MAX_TEXTURE_SIZE));
    EXPECT_EQ(config->getValue("gl.max_texture_size").getType(), Value::Type::INTEGER);
    EXPECT_EQ(config->getValue("gl.max_texture_size").asInt(), config->getMaxTextureSize());
    EXPECT_GE(config->getValue("gl.max_texture_units").asInt(), 8);
    EXPECT_EQ(config->getValue("gl.max_texture_units").asInt(),
              glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS));
    EXPECT_GE(config->getValue("gl.max_samples_allowed").asInt(), 0);
    // Gathering must leave no GL error pending.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    EXPECT_TRUE(config->supportsNPOT());
    EXPECT_TRUE(config->getValue("gl.supports_NPOT").asBool());
}

TEST_F(ConfigurationGLTest, FlagsFollowTheExtensionNames) {
    Configuration* config = Configuration::getInstance();
    config->gatherGPUInfo();

    using Getter = bool (Configuration::*)() const;
    const struct {
        const char* key;
        const char* extension;
        Getter getter;  // null for the flags that have none
    } cases[] = {
        {"gl.supports_ETC1", "GL_OES_compressed_ETC1_RGB8_texture", nullptr},
        {"gl.supports_S3TC", "GL_EXT_texture_compression_s3tc", &Configuration::supportsS3TC},
        {"gl.supports_ATITC", "GL_AMD_compressed_ATC_texture", &Configuration::supportsATITC},
        {"gl.supports_PVRTC", "GL_IMG_texture_compression_pvrtc", &Configuration::supportsPVRTC},
        {"gl.supports_BGRA8888", "GL_IMG_texture_format_BGRA888", &Configuration::supportsBGRA8888},
        {"gl.supports_discard_framebuffer", "GL_EXT_discard_framebuffer", nullptr},
        {"gl.supports_vertex_array_object", "vertex_array_object",
         &Configuration::supportsShareableVAO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The expected value comes from the context's own extension string; vertex_array_object
        // has no vendor prefix, so any vendor's variant matches.
        bool expected = hasExtension(c.extension);
        Value value = config->getValue(c.key);
        EXPECT_EQ(value.getType(), Value::Type::BOOLEAN);
        EXPECT_EQ(value.asBool(), expected);
        if (c.getter) {
            // Calls the getter through its member pointer, so each getter is held to the same
            // expectation as its key.
            EXPECT_EQ((config->*c.getter)(), expected);
        }
    }
    // ETC1 is gathered but never used on this platform.
    EXPECT_FALSE(config->supportsETC());
    // Mesa offers vertex array objects and no PVRTC: the renderer's live paths depend on it.
    EXPECT_TRUE(config->supportsShareableVAO());
    EXPECT_FALSE(config->supportsPVRTC());
}

}  // namespace
