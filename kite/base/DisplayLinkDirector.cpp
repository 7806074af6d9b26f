/*
 * Drives frames from the display link: startAnimation restarts the clock and re-arms the link,
 * stopAnimation only marks the director invalid, and mainLoop draws and clears the autorelease
 * pool unless invalid.
 */
#include "kite/base/DisplayLinkDirector.h"

#include "kite/base/AutoreleasePool.h"
#include "kite/base/PoolManager.h"
#include "kite/platform/ios/Application.h"

namespace kite {

void DisplayLinkDirector::startAnimation() {
    host::Clock::now(_lastUpdate);
    _invalid = false;
    if (Application* application = Application::getInstance()) {
        application->setAnimationInterval(_animationInterval);
    }
    // Time spent stopped is not counted as a frame's delta.
    _nextDeltaTimeZero = true;
}

void DisplayLinkDirector::stopAnimation() {
    _invalid = true;
}

void DisplayLinkDirector::setAnimationInterval(double interval) {
    _animationInterval = interval;
    // A stopped animation only keeps the interval for its next start.
    if (!_invalid) {
        stopAnimation();
        startAnimation();
    }
}

void DisplayLinkDirector::mainLoop() {
    // Checked before the invalid test, so an end is honoured even while stopped.
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        // This object is gone once the purge returns.
        purgeDirector();
        return;
    }
    if (_invalid) {
        return;
    }
    drawScene();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace kite
