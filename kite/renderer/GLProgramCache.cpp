/*
 * Holds the shared GLProgram instances by key and builds every built-in program when the singleton
 * is first requested. Each row of kBuiltInPrograms gives a program number, a key and the vertex
 * and fragment sources. loadDefaultGLPrograms creates a program per row, and loadDefaultGLProgram
 * builds it by finding that row's number. For the lit programs, light-count macros from
 * Configuration are prepended to both sources. The cache holds one reference per stored program
 * and releases it in its destructor.
 */
#include "kite/renderer/GLProgramCache.h"

#include <cstdio>
#include <new>

#include "kite/base/Configuration.h"
#include "kite/base/Log.h"
#include "kite/renderer/GLProgram.h"
#include "kite/renderer/Shaders.h"

namespace kite {
namespace {

GLProgramCache* s_sharedProgramCache = nullptr;

// Fields hold addresses of the string constants, not their values. This lets the table be
// initialized without depending on when other files' constants are initialized.
struct BuiltInProgram {
    int number;
    const char* const* key;
    const char* const* vertexSource;
    const char* const* fragmentSource;
};

// In loading order.
const BuiltInProgram kBuiltInPrograms[] = {
    {0, &GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, &ktPositionTextureColor_vert,
     &ktPositionTextureColor_frag},
    {1, &GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, &ktPositionTextureColor_noMVP_vert,
     &ktPositionTextureColor_noMVP_frag},
    {2, &GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, &ktPositionTextureColor_vert,
     &ktPositionTextureColorAlphaTest_frag},
    {3, &GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV,
     &ktPositionTextureColor_noMVP_vert, &ktPositionTextureColorAlphaTest_frag},
    {4, &GLProgram::SHADER_NAME_POSITION_COLOR, &ktPositionColor_vert, &ktPositionColor_frag},
    {5, &GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE,
     &ktPositionColorTextureAsPointsize_vert, &ktPositionColor_frag},
    {6, &GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, &ktPositionTextureColor_noMVP_vert,
     &ktPositionColor_frag},
    {7, &GLProgram::SHADER_NAME_POSITION_TEXTURE, &ktPositionTexture_vert, &ktPositionTexture_frag},
    {8, &GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR, &ktPositionTexture_uColor_vert,
     &ktPositionTexture_uColor_frag},
    {9, &GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, &ktPositionTextureA8Color_vert,
     &ktPositionTextureA8Color_frag},
    {10, &GLProgram::SHADER_NAME_POSITION_U_COLOR, &ktPosition_uColor_vert,
     &ktPosition_uColor_frag},
    {11, &GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, &ktPositionColorLengthTexture_vert,
     &ktPositionColorLengthTexture_frag},
    {12, &GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL, &ktLabel_vert,
     &ktLabelDistanceFieldNormal_frag},
    {13, &GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW, &ktLabel_vert,
     &ktLabelDistanceFieldGlow_frag},
    {14, &GLProgram::SHADER_NAME_POSITION_GRAYSCALE, &ktPositionTextureColor_noMVP_vert,
     &ktPositionTexture_GrayScale_frag},
    {15, &GLProgram::SHADER_NAME_LABEL_NORMAL, &ktLabel_vert, &ktLabelNormal_frag},
    {16, &GLProgram::SHADER_NAME_LABEL_OUTLINE, &ktLabel_vert, &ktLabelOutline_frag},
    {17, &GLProgram::SHADER_3D_POSITION, &kt3D_PositionTex_vert, &kt3D_Color_frag},
    {18, &GLProgram::SHADER_3D_POSITION_TEXTURE, &kt3D_PositionTex_vert, &kt3D_ColorTex_frag},
    {19, &GLProgram::SHADER_3D_SKINPOSITION_TEXTURE, &kt3D_SkinPositionTex_vert,
     &kt3D_ColorTex_frag},
    {20, &GLProgram::SHADER_3D_POSITION_NORMAL, &kt3D_PositionNormalTex_vert,
     &kt3D_ColorNormal_frag},
    {21, &GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE, &kt3D_PositionNormalTex_vert,
     &kt3D_ColorNormalTex_frag},
    {22, &GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE, &kt3D_SkinPositionNormalTex_vert,
     &kt3D_ColorNormalTex_frag},
    {24, &GLProgram::SHADER_3D_PARTICLE_COLOR, &kt3D_Particle_vert, &kt3D_Particle_color_frag},
    {23, &GLProgram::SHADER_3D_PARTICLE_TEXTURE, &kt3D_Particle_vert, &kt3D_Particle_tex_frag},
    {25, &GLProgram::SHADER_3D_SKYBOX, &kt3D_Skybox_vert, &kt3D_Skybox_frag},
    {26, &GLProgram::SHADER_3D_TERRAIN, &kt3D_Terrain_vert, &kt3D_Terrain_frag},
};

// The lit programs size their light arrays by the configured maxima.
bool isLit(int number) {
    // Numbers 20 to 22 are the position-normal rows, including the skinned normal-texture one.
    return number >= 20 && number <= 22;
}

// The program whose attribute "aVertex" stands at the position's location.
constexpr int kUniformColorProgram = 10;

}  // namespace

GLProgramCache* GLProgramCache::getInstance() {
    if (!s_sharedProgramCache) {
        // With nothrow, an allocation failure leaves the pointer null, and getInstance returns
        // null without loading. The next call tries again.
        s_sharedProgramCache = new (std::nothrow) GLProgramCache();
        if (s_sharedProgramCache) {
            s_sharedProgramCache->loadDefaultGLPrograms();
        }
    }
    return s_sharedProgramCache;
}

void GLProgramCache::destroyInstance() {
    if (s_sharedProgramCache) {
        // The pointer is cleared so that a later getInstance creates and loads a fresh cache.
        s_sharedProgramCache->release();
        s_sharedProgramCache = nullptr;
    }
}

GLProgramCache::GLProgramCache() {
    _programs.max_load_factor(1.0f);
}

GLProgramCache::~GLProgramCache() {
    for (auto& entry : _programs) {
        // Releases the one reference the cache holds for each entry.
        entry.second->release();
    }
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) const {
    auto it = _programs.find(key);
    // Returns null for an unknown key and adds no reference.
    return it != _programs.end() ? it->second : nullptr;
}

void GLProgramCache::loadDefaultGLPrograms() {
    for (const BuiltInProgram& builtIn : kBuiltInPrograms) {
        auto* program = new GLProgram();
        loadDefaultGLProgram(program, builtIn.number);
        // operator[] inserts a null slot for a new key. An existing program under the same key is
        // released before being replaced, so a reload keeps one reference per key.
        GLProgram*& slot = _programs[*builtIn.key];
        if (slot) {
            slot->release();
        }
        slot = program;
    }
}

void GLProgramCache::loadDefaultGLProgram(GLProgram* program, int number) {
    // Finds the row by its number field, not its position. A number with no row leaves the program
    // untouched.
    for (const BuiltInProgram& builtIn : kBuiltInPrograms) {
        if (builtIn.number != number) {
            continue;
        }
        // A program that fails to build is kept, so that its key still resolves; it draws
        // nothing, and the failure is in the log.
        bool built;
        if (isLit(number)) {
            const std::string macros = getShaderMacrosForLight();
            // Each concatenation lives until the end of the full expression, so both c_str
            // pointers stay valid through the call.
            built = program->initWithByteArrays((macros + *builtIn.vertexSource).c_str(),
                                                (macros + *builtIn.fragmentSource).c_str());
        } else {
            built = program->initWithByteArrays(*builtIn.vertexSource, *builtIn.fragmentSource);
        }
        if (number == kUniformColorProgram) {
            // Bound before link, so the binding takes effect at that link.
            program->bindAttribLocation("aVertex", GLProgram::VERTEX_ATTRIB_POSITION);
        }
        // link() comes first in the expression so it runs even after a failed compile; with built
        // first, a failed compile would skip the link.
        built = program->link() && built;
        // Runs whatever the build result, so the built-in locations are read even from a program
        // that failed.
        program->updateUniforms();
        if (!built) {
            log("GLProgramCache: built-in program \"%s\" failed to build", *builtIn.key);
        }
        return;
    }
}

std::string GLProgramCache::getShaderMacrosForLight() const {
    const Configuration* configuration = Configuration::getInstance();
    char text[200];
    // The leading newline puts each define on its own line. The trailing one starts the shader
    // source on a fresh line.
    std::snprintf(text, sizeof text,
                  "\n#define MAX_DIRECTIONAL_LIGHT_NUM %d \n"
                  "\n#define MAX_POINT_LIGHT_NUM %d \n"
                  "\n#define MAX_SPOT_LIGHT_NUM %d \n",
                  configuration->getMaxSupportDirLightInShader(),
                  configuration->getMaxSupportPointLightInShader(),
                  configuration->getMaxSupportSpotLightInShader());
    return text;
}

}  // namespace kite
