/*
 * Builds the configuration singleton and fills its value dictionary in two stages: getInstance
 * stores the build facts, and gatherGPUInfo, once a GL context is current, queries the driver's
 * strings, limits and extension names. Each capability is kept both in a typed member for the
 * getters and under a key in the dictionary for getValue and getInfo. Extension flags come from
 * one table of key, extension name and member pointer, so another flag needs only another row.
 */
#include "kite/base/Configuration.h"

#include <cstring>
#include <new>

#include "kite/base/Version.h"
#include "kite/renderer/GLFunctions.h"

namespace kite {
namespace {

// The multisampling limit of the multisampled-framebuffer extensions.
constexpr GLenum kMaxSamples = 0x8D57;

// Null before the first getInstance and again after destroyInstance.
Configuration* s_sharedConfiguration = nullptr;

// An empty string is stored where the driver answers null, so no Value is ever built from a null
// pointer.
const char* glText(GLenum name) {
    const GLubyte* text = gl.getString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

int glInteger(GLenum name) {
    // Starts at 0 so that a query the driver rejects, and so never writes, reads as 0.
    GLint value = 0;
    gl.getIntegerv(name, &value);
    return value;
}

}  // namespace

Configuration* Configuration::getInstance() {
    if (!s_sharedConfiguration) {
        // With nothrow a failed allocation leaves the singleton null and getInstance answers null
        // instead of throwing; init runs only on a new object.
        s_sharedConfiguration = new (std::nothrow) Configuration();
        if (s_sharedConfiguration) {
            s_sharedConfiguration->init();
        }
    }
    return s_sharedConfiguration;
}

void Configuration::destroyInstance() {
    if (s_sharedConfiguration) {
        // The object is reference counted, so it is released rather than deleted.
        s_sharedConfiguration->release();
        s_sharedConfiguration = nullptr;
    }
}

bool Configuration::init() {
    // Only build facts here; the gl.* keys exist only after gatherGPUInfo has run.
    _valueDict["kite.version"] = Value(kiteVersion());
    _valueDict["kite.compiled_with_profiler"] = Value(false);
    _valueDict["kite.compiled_with_gl_state_cache"] = Value(true);
    _valueDict["kite.build_type"] = Value("RELEASE");
    return true;
}

void Configuration::gatherGPUInfo() {
    _valueDict["gl.vendor"] = Value(glText(GL_VENDOR));
    _valueDict["gl.renderer"] = Value(glText(GL_RENDERER));
    _valueDict["gl.version"] = Value(glText(GL_VERSION));

    // Keeps the driver's pointer itself, not a copy of the text; it may be null, which
    // checkForGLExtension allows for.
    _glExtensions = reinterpret_cast<const char*>(gl.getString(GL_EXTENSIONS));

    // Each limit goes to its member for the typed getter and to the dictionary for listings.
    _maxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    _valueDict["gl.max_texture_size"] = Value(_maxTextureSize);

    _maxTextureUnits = glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    _valueDict["gl.max_texture_units"] = Value(_maxTextureUnits);

    // Not every ES 2.0 driver knows this query: the value stays 0 and its error is cleared.
    _maxSamplesAllowed = glInteger(kMaxSamples);
    gl.getError();
    _valueDict["gl.max_samples_allowed"] = Value(_maxSamplesAllowed);

    gatherExtensionFlags();

    // GL ES 2.0 takes textures of any size (clamped, without mipmaps).
    _supportsNPOT = true;
    _valueDict["gl.supports_NPOT"] = Value(_supportsNPOT);
}

void Configuration::gatherExtensionFlags() {
    // Each flag that an extension name decides, with the key it is listed under.
    static const struct {
        const char* key;
        const char* extension;
        bool Configuration::*member;
    } kFlags[] = {
        {"gl.supports_ETC1", "GL_OES_compressed_ETC1_RGB8_texture", &Configuration::_supportsETC1},
        {"gl.supports_S3TC", "GL_EXT_texture_compression_s3tc", &Configuration::_supportsS3TC},
        {"gl.supports_ATITC", "GL_AMD_compressed_ATC_texture", &Configuration::_supportsATITC},
        {"gl.supports_PVRTC", "GL_IMG_texture_compression_pvrtc", &Configuration::_supportsPVRTC},
        {"gl.supports_BGRA8888", "GL_IMG_texture_format_BGRA888",
         &Configuration::_supportsBGRA8888},
        {"gl.supports_discard_framebuffer", "GL_EXT_discard_framebuffer",
         &Configuration::_supportsDiscardFramebuffer},
        {"gl.supports_vertex_array_object", "vertex_array_object",
         &Configuration::_supportsShareableVAO},
    };
    for (const auto& flag : kFlags) {
        // The member pointer writes the flag for this row; the S3TC row, for example, sets
        // _supportsS3TC and stores the same bool under "gl.supports_S3TC".
        this->*flag.member = checkForGLExtension(flag.extension);
        _valueDict[flag.key] = Value(this->*flag.member);
    }
}

bool Configuration::checkForGLExtension(const char* name) const {
    // Before gatherGPUInfo, or when the driver gave no extension string, every extension counts as
    // absent.
    if (!_glExtensions) {
        return false;
    }
    // A plain substring search: "vertex_array_object" stands for the vendors' several
    // names of the one extension.
    return std::strstr(_glExtensions, name) != nullptr;
}

Value Configuration::getValue(const std::string& key, const Value& defaultValue) const {
    auto it = _valueDict.find(key);
    // Answers a Value by value, so the caller never holds a reference into the dictionary.
    return it != _valueDict.end() ? it->second : defaultValue;
}

std::string Configuration::getInfo() const {
    // Wraps the whole dictionary in a Value so that its description formats every key.
    return Value(_valueDict).getDescription();
}

}  // namespace kite
