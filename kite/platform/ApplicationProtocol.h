#pragma once

#include <cstdint>
#include <string>

namespace kite {

// The user's language, by number.
enum class LanguageType : int32_t {
    ENGLISH = 0,
    CHINESE = 1,
    FRENCH = 2,
    ITALIAN = 3,
    GERMAN = 4,
    SPANISH = 5,
    DUTCH = 6,
    RUSSIAN = 7,
    KOREAN = 8,
    JAPANESE = 9,
    HUNGARIAN = 10,
    PORTUGUESE = 11,
    ARABIC = 12,
    NORWEGIAN = 13,
    POLISH = 14,
    TURKISH = 15,
    UKRAINIAN = 16,
    ROMANIAN = 17,
    BULGARIAN = 18,
};

// What the engine asks of the application, and what the application is told of its life.
class ApplicationProtocol {
public:
    // The device the interface is laid out for.
    enum class Platform : int32_t {
        OS_IPHONE = 4,
        OS_IPAD = 5,
    };

    // Destroys the script engine manager and the autorelease pools.
    virtual ~ApplicationProtocol();

    // The engine is set up: the application runs its first scene. Answers whether the
    // frames should start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(double interval) = 0;
    // Where the application asks for its GL context's buffer sizes
    // (GLView::setGLContextAttrs); nothing by default.
    virtual void initGLContextAttrs() {}

    virtual LanguageType getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual Platform getTargetPlatform() = 0;
    virtual bool openURL(const std::string& url) = 0;
};

}  // namespace kite
