#include "app/ios/AppController.h"

#include "app/ios/RootViewController.h"
#include "host/GLShellView.h"
#include "host/Screen.h"
#include "kite/base/Director.h"
#include "kite/base/Log.h"
#include "kite/platform/ios/Application.h"
#include "kite/platform/ios/GLViewImpl.h"

AppController::AppController() = default;

// The window goes after the controller that holds its view.
AppController::~AppController() {
    _viewController.reset();
    _window.reset();
}

bool AppController::didFinishLaunching() {
    kite::Application* app = kite::Application::getInstance();
    if (!app) {
        kite::log("AppController: no application object to launch");
        return false;
    }
    app->initGLContextAttrs();
    kite::GLViewImpl::convertAttrs();

    _window = std::make_unique<host::Window>(host::Screen::main().bounds);

    auto eaglView = host::GLShellView::create(_window->bounds(), kite::GLViewImpl::_pixelFormat,
                                              kite::GLViewImpl::_depthFormat);
    if (!eaglView) {
        kite::log("AppController: the GL view could not be made");
        return false;
    }
    eaglView->setMultipleTouchEnabled(false);
    host::GLShellView* shellView = eaglView.get();

    _viewController = std::make_unique<RootViewController>();
    _viewController->setView(std::move(eaglView));

    // The host's system version is 6.0 or later: the controller is the window's root.
    _window->setRootViewController(_viewController.get());
    _window->makeKeyAndVisible();
    host::Application::shared().setStatusBarHidden(true);

    // The director reads the GPU's facts and sets up GL as soon as it has the view.
    shellView->makeCurrent();
    kite::Director::getInstance()->setOpenGLView(kite::GLViewImpl::createWithEAGLView(shellView));

    app->run();
    return true;
}

void AppController::didEnterBackground() {
    if (kite::Application* app = kite::Application::getInstance()) {
        app->applicationDidEnterBackground();
    }
}

void AppController::willEnterForeground() {
    if (kite::Application* app = kite::Application::getInstance()) {
        app->applicationWillEnterForeground();
    }
}

void AppController::willTerminate() {
    kite::Director::getInstance()->purgeDirector();
}
