/*
 * Eases wrap an inner interval action and take its duration. An ease starts and stops its inner
 * action together with itself. On each update it hands the inner action a progress reshaped by a
 * sine curve. Clones and reverses build a new ease around the inner action's clone or reverse.
 */
#include "kite/2d/ActionEase.h"

#include "kite/2d/TweenFunction.h"
#include "kite/base/Create.h"
#include "kite/base/Log.h"

namespace kite {

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        log("ActionEase: cannot ease a null action");
        return false;
    }
    // The duration is copied before the inner action is retained.
    initWithDuration(action->getDuration());
    _inner.reset(action);
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action is started on the ease's target only after the base has set it.
    _inner->startWithTarget(_target);
}

void ActionEase::stop() {
    // The inner action stops first, while the ease still holds its target.
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float progress) {
    _inner->update(progress);
}

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    return createWith(new EaseSineIn(), &EaseSineIn::initWithAction, action);
}

EaseSineIn* EaseSineIn::clone() const {
    return create(_inner->clone());
}

ActionEase* EaseSineIn::reverse() const {
    // The reverse swaps the curve: reversing an ease-in gives an ease-out.
    return EaseSineOut::create(_inner->reverse());
}

void EaseSineIn::update(float progress) {
    _inner->update(tweenfunc::sineEaseIn(progress));
}

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    return createWith(new EaseSineOut(), &EaseSineOut::initWithAction, action);
}

EaseSineOut* EaseSineOut::clone() const {
    return create(_inner->clone());
}

ActionEase* EaseSineOut::reverse() const {
    return EaseSineIn::create(_inner->reverse());
}

void EaseSineOut::update(float progress) {
    _inner->update(tweenfunc::sineEaseOut(progress));
}

}  // namespace kite
