#include "game/AppDelegate.h"

#include "game/LogoScene.h"
#include "kite/base/Director.h"
#include "kite/platform/GLView.h"
#include "kite/platform/ios/GLViewImpl.h"

namespace {

// Where generated bindings would register; the game has none.
int register_all_packages() {
    return 0;
}

}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    kite::Director* director = kite::Director::getInstance();
    // The platform delegate has always set the view by now.
    if (!director->getOpenGLView()) {
        director->setOpenGLView(kite::GLViewImpl::create("My Game"));
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    register_all_packages();
    director->runWithScene(LogoScene::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    kite::Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    kite::Director::getInstance()->startAnimation();
}

void AppDelegate::initGLContextAttrs() {
    kite::GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8});
}
