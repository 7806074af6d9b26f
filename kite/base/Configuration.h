#pragma once

#include <string>

#include "kite/base/Ref.h"
#include "kite/base/Value.h"

namespace kite {

// The engine's build facts and the capabilities of the GL context, as a dictionary of values
// ("kite.version", "gl.max_texture_size" ...) with typed getters for the capabilities. The
// engine's own settings are read from keys beginning with "kite.", each with its default.
class Configuration : public Ref {
public:
    // Creates the singleton on first use, holding the four build keys.
    static Configuration* getInstance();
    // Releases the singleton; the next getInstance starts afresh.
    static void destroyInstance();

    // Reads the GL strings, limits and extension flags into the dictionary. Needs a current
    // GL context; the director calls it when its GL view is installed.
    void gatherGPUInfo();

    // The stored value for the key, or defaultValue when the key is absent.
    Value getValue(const std::string& key, const Value& defaultValue = Value::Null) const;

    // A multi-line listing of the whole dictionary.
    std::string getInfo() const;

    int getMaxTextureSize() const { return _maxTextureSize; }
    bool supportsNPOT() const { return _supportsNPOT; }
    bool supportsPVRTC() const { return _supportsPVRTC; }
    // ETC1 textures are not used on this platform, whatever the driver offers.
    bool supportsETC() const { return false; }
    bool supportsS3TC() const { return _supportsS3TC; }
    bool supportsATITC() const { return _supportsATITC; }
    bool supportsBGRA8888() const { return _supportsBGRA8888; }
    bool supportsShareableVAO() const { return _supportsShareableVAO; }

    // The lights of each kind that a 3D shader takes.
    int getMaxSupportDirLightInShader() const { return _maxDirLightInShader; }
    int getMaxSupportPointLightInShader() const { return _maxPointLightInShader; }
    int getMaxSupportSpotLightInShader() const { return _maxSpotLightInShader; }

private:
    Configuration() = default;
    ~Configuration() override = default;

    bool init();
    // The flags that the driver's extension names decide, each with its key.
    void gatherExtensionFlags();
    bool checkForGLExtension(const char* name) const;

    int _maxTextureSize = 0;
    bool _supportsPVRTC = false;
    bool _supportsETC1 = false;
    bool _supportsS3TC = false;
    bool _supportsATITC = false;
    bool _supportsNPOT = false;
    bool _supportsBGRA8888 = false;
    bool _supportsDiscardFramebuffer = false;
    bool _supportsShareableVAO = false;
    int _maxSamplesAllowed = 0;
    int _maxTextureUnits = 0;
    // The driver's own string; null until gathered.
    const char* _glExtensions = nullptr;
    int _maxDirLightInShader = 1;
    int _maxPointLightInShader = 1;
    int _maxSpotLightInShader = 1;
    ValueMap _valueDict;
};

}  // namespace kite
