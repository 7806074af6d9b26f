/*
 * Implements the two-press back-key exit. quitsOn arms on a first back press and has the scene run
 * its disarm selector once after the exit window; it returns true only on a back press while still
 * armed, and quit then ends the process.
 */
#include "game/BackKeyExit.h"

#include <cstdlib>

#include "game/DataUtil.h"
#include "game/GameNames.h"
#include "kite/2d/Node.h"
#include "kite/base/Director.h"

BackKeyExit::BackKeyExit(kite::Node* scene, kite::ScheduleSelector disarmSelector)
    : _scene(scene), _disarm(disarmSelector) {}

bool BackKeyExit::quitsOn(kite::EventKeyboard::KeyCode code) {
    if (code != kite::EventKeyboard::KeyCode::KEY_BACK) {
        return false;
    }
    if (_armed) {
        return true;
    }
    _armed = true;
    _scene->scheduleOnce(_disarm, names::kExitWindowSeconds);
    return false;
}

void BackKeyExit::quit() {
    DataUtil::closeDB();
    kite::Director::getInstance()->end();
    std::exit(0);
}
