#pragma once

#include "kite/platform/ios/Application.h"

// The game's application object: the process's one kite::Application. The platform delegate
// reaches it through kite::Application::getInstance, which is why nothing else needs the base.
class AppDelegate : private kite::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    // Sets up the director and runs the logo scene. Always true.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // 8-bit RGBA, 24-bit depth, 8-bit stencil.
    void initGLContextAttrs() override;
};
