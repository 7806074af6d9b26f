/*
 * Answers the landscape-only rotation question and, after each size change, passes the shell
 * view's pixel size to the application object, reaching that view through the director's GL view.
 */
#include "app/ios/RootViewController.h"

#include "host/GLShellView.h"
#include "kite/base/Director.h"
#include "kite/platform/GLView.h"
#include "kite/platform/ios/Application.h"

bool RootViewController::shouldAutorotateToInterfaceOrientation(
    InterfaceOrientation orientation) const {
    return orientation == InterfaceOrientation::LandscapeLeft ||
           orientation == InterfaceOrientation::LandscapeRight;
}

void RootViewController::viewSizeChanged() {
    host::ViewController::viewSizeChanged();
    kite::GLView* view = kite::Director::getInstance()->getOpenGLView();
    auto* shellView = static_cast<host::GLShellView*>(view ? view->getEAGLView() : nullptr);
    kite::Application* app = kite::Application::getInstance();
    // With no GL view on the director or no application object, the size change is dropped.
    if (shellView && app) {
        app->applicationScreenSizeChanged(shellView->pixelWidth(), shellView->pixelHeight());
    }
}
