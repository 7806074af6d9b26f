/*
 * Ties the engine's application object to the host platform: the one live instance registers
 * itself in a static pointer, run asks the delegate to finish launching and then hands the
 * director's main loop to the display link, and the language, platform and URL queries go to host
 * services. Both language queries share one helper that reads the user's first preferred language
 * and falls back to "en".
 */
#include "kite/platform/ios/Application.h"

#include <cstring>
#include <vector>

#include "host/Application.h"
#include "host/DisplayLink.h"
#include "host/GLShellView.h"
#include "host/Languages.h"
#include "host/Screen.h"
#include "kite/base/Director.h"
#include "kite/platform/GLView.h"

namespace kite {

namespace {

// One row of the code-to-language table; code is a lowercase two-letter code that is matched as a
// whole string.
struct LanguageEntry {
    const char* code;
    LanguageType type;
};

// In the order the codes are tried.
constexpr LanguageEntry kLanguages[] = {
    {"zh", LanguageType::CHINESE},   {"en", LanguageType::ENGLISH},
    {"fr", LanguageType::FRENCH},    {"it", LanguageType::ITALIAN},
    {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
    {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},
    {"ko", LanguageType::KOREAN},    {"ja", LanguageType::JAPANESE},
    {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
    {"ar", LanguageType::ARABIC},    {"nb", LanguageType::NORWEGIAN},
    {"pl", LanguageType::POLISH},    {"tr", LanguageType::TURKISH},
    {"uk", LanguageType::UKRAINIAN}, {"ro", LanguageType::ROMANIAN},
    {"bg", LanguageType::BULGARIAN},
};

// The language code of the user's first preferred language; "en" when there is none.
std::string firstLanguageCode() {
    std::vector<std::string> languages = host::preferredLanguages();
    // An empty list and an empty first entry both give "en", so callers always get a non-empty
    // code.
    return languages.empty() || languages.front().empty() ? "en" : languages.front();
}

}  // namespace

Application* Application::sm_pSharedApplication = nullptr;

Application::Application() {
    sm_pSharedApplication = this;
}

Application::~Application() {
    // Only the registered instance clears the pointer, so destroying an older, replaced instance
    // leaves the newer one reachable.
    if (sm_pSharedApplication == this) {
        sm_pSharedApplication = nullptr;
    }
}

Application* Application::getInstance() {
    return sm_pSharedApplication;
}

int Application::run() {
    if (applicationDidFinishLaunching()) {
        GLView* view = Director::getInstance()->getOpenGLView();
        auto* shellView = static_cast<host::GLShellView*>(view ? view->getEAGLView() : nullptr);
        // The instance is fetched anew each frame: the main loop may purge the director.
        host::DisplayLink::shared().startMainLoop(shellView,
                                                  [] { Director::getInstance()->mainLoop(); });
    }
    return 0;
}

void Application::setAnimationInterval(double interval) {
    host::DisplayLink::shared().setInterval(interval);
}

LanguageType Application::getCurrentLanguage() {
    std::string code = firstLanguageCode();
    // Compares the whole code with each entry in table order; the first equal one wins, so "ko"
    // gives Korean.
    for (const LanguageEntry& entry : kLanguages) {
        if (code == entry.code) {
            return entry.type;
        }
    }
    return LanguageType::ENGLISH;
}

const char* Application::getCurrentLanguageCode() {
    static char code[3] = {};
    // The code comes from the user's locale: copy no more than the buffer holds.
    std::string language = firstLanguageCode();
    // Copies at most two bytes, so "zh-Hans" leaves "zh"; a one-letter code is copied with its
    // terminator.
    std::strncpy(code, language.c_str(), 2);
    // strncpy writes no terminator when the source has two or more letters, so it is set here.
    code[2] = '\0';
    return code;
}

ApplicationProtocol::Platform Application::getTargetPlatform() {
    return host::Device::idiom() == host::Idiom::Tablet ? Platform::OS_IPAD : Platform::OS_IPHONE;
}

bool Application::openURL(const std::string& url) {
    return host::Application::shared().openURL(url);
}

void Application::applicationScreenSizeChanged(int, int) {}

}  // namespace kite
