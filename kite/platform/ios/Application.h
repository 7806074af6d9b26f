#pragma once

#include <string>

#include "kite/platform/ApplicationProtocol.h"

namespace kite {

// The application object, over the host platform. The program makes exactly one, which
// registers itself as the shared application; the game derives its delegate from it.
class Application : public ApplicationProtocol {
public:
    Application();
    ~Application() override;

    // The shared application, or null when none is alive.
    static Application* getInstance();

    // Tells the application it has launched; when it answers true, starts the display link,
    // which calls the director's main loop with the GL view's context current. Answers 0.
    int run();

    // Re-arms the display link at the interval.
    void setAnimationInterval(double interval) override;
    // From the user's first preferred language; English for one not in the table.
    LanguageType getCurrentLanguage() override;
    // The first preferred language's code, at most two letters, in a buffer shared by every
    // call.
    const char* getCurrentLanguageCode() override;
    // The tablet platform on a tablet, the phone platform otherwise.
    Platform getTargetPlatform() override;
    // Only http and https URLs are opened; answers whether the browser was started.
    bool openURL(const std::string& url) override;

    // The window shell's view has a new size in pixels; nothing by default.
    virtual void applicationScreenSizeChanged(int newWidth, int newHeight);

protected:
    static Application* sm_pSharedApplication;
};

}  // namespace kite
