#pragma once

#include "kite/base/EventKeyboard.h"
#include "kite/base/Scheduler.h"

namespace kite {
class Node;
}

// The back key as the way out of the game: a first press arms the exit for the exit window, and
// a second press while it is armed asks the scene to quit. Nothing is shown to the player. The
// scene holding it disarms it through a selector of its own, so the timer is the scene's: it pauses
// with the scene and goes with it.
class BackKeyExit {
public:
    // `disarmSelector` is the scene's selector that calls disarm().
    BackKeyExit(kite::Node* scene, kite::ScheduleSelector disarmSelector);

    // True on the back key while armed: the scene quits then. Arms on the back key otherwise;
    // other keys do nothing (false).
    bool quitsOn(kite::EventKeyboard::KeyCode code);
    void disarm() { _armed = false; }
    bool isArmed() const { return _armed; }

    // Closes the saved progress, ends the director and exits the process with status 0. The
    // user defaults write through, so nothing is lost.
    [[noreturn]] static void quit();

private:
    kite::Node* _scene;
    kite::ScheduleSelector _disarm;
    bool _armed = false;
};
