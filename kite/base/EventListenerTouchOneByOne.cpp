/*
 * Holds a one-by-one touch listener's four callbacks, its swallow flag and the touches it has
 * claimed, each retained while listed. `create` passes a new object and `init` to `createWith`.
 * The dispatcher, a friend, drives `claimTouch`, `hasClaimed` and `releaseTouch`, and the
 * destructor releases any touch still listed.
 */
#include "kite/base/EventListenerTouchOneByOne.h"

#include "kite/base/Create.h"
#include "kite/base/Touch.h"

#include <algorithm>
#include <new>

namespace kite {

const EventListener::ListenerID EventListenerTouchOneByOne::LISTENER_ID = "__kt_touch_one_by_one";

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createWith(new (std::nothrow) EventListenerTouchOneByOne(),
                      &EventListenerTouchOneByOne::init);
}

EventListenerTouchOneByOne::EventListenerTouchOneByOne() = default;

EventListenerTouchOneByOne::~EventListenerTouchOneByOne() {
    for (Touch* touch : _claimedTouches) {
        touch->release();
    }
}

bool EventListenerTouchOneByOne::init() {
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
}

bool EventListenerTouchOneByOne::checkAvailable() {
    // A listener is available only with a began callback, since that callback's answer is what
    // claims a touch.
    return static_cast<bool>(onTouchBegan);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
    auto* ret = create();
    if (!ret) {
        return nullptr;
    }
    ret->onTouchBegan = onTouchBegan;
    ret->onTouchMoved = onTouchMoved;
    ret->onTouchEnded = onTouchEnded;
    ret->onTouchCancelled = onTouchCancelled;
    // The copy claims each touch again, so it holds its own retain on every one.
    for (Touch* touch : _claimedTouches) {
        ret->claimTouch(touch);
    }
    ret->_needSwallow = _needSwallow;
    return ret;
}

void EventListenerTouchOneByOne::claimTouch(Touch* touch) {
    // There is no duplicate check: claiming a touch twice lists and retains it twice, and
    // `releaseTouch` drops one of each.
    touch->retain();
    _claimedTouches.push_back(touch);
}

bool EventListenerTouchOneByOne::hasClaimed(Touch* touch) const {
    return std::find(_claimedTouches.begin(), _claimedTouches.end(), touch) !=
           _claimedTouches.end();
}

void EventListenerTouchOneByOne::releaseTouch(Touch* touch) {
    auto it = std::find(_claimedTouches.begin(), _claimedTouches.end(), touch);
    // A touch that is not listed is left alone and gets no release.
    if (it != _claimedTouches.end()) {
        _claimedTouches.erase(it);
        touch->release();
    }
}

}  // namespace kite
