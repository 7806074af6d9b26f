/*
 * Interval actions turn elapsed time into progress from 0 to 1. Built on them are chaining,
 * endless repeating, delay, rotation, movement, blinking and fading. step adds up frame time and
 * calls update with the clamped progress. Sequence and RepeatForever drive their inner actions
 * themselves, so only the outer action is stepped from outside.
 */
#include "kite/2d/ActionInterval.h"

#include "kite/2d/ExtraAction.h"
#include "kite/2d/Node.h"
#include "kite/base/Log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace kite {

namespace {

Vec3 add(const Vec3& a, const Vec3& b) {
    return Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}

Vec3 subtract(const Vec3& a, const Vec3& b) {
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

Vec3 scale(const Vec3& v, float factor) {
    return Vec3(v.x * factor, v.y * factor, v.z * factor);
}

template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

}  // namespace

bool ActionInterval::initWithDuration(float duration) {
    // A zero duration becomes FLT_EPSILON, so progress never divides by zero and any later
    // positive step finishes the action.
    _duration = duration == 0.0f ? FLT_EPSILON : duration;
    _elapsed = 0.0f;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const {
    return _elapsed >= _duration;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    // The first step after a start ignores its dt and reports progress 0, so the first frame shows
    // the starting state. Later steps add dt.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }
    // For example, duration 2 and elapsed 0.5 give progress 0.25; elapsed 2.3 clamps to 1.
    float progress = _elapsed / std::max(_duration, FLT_EPSILON);
    update(std::clamp(progress, 0.0f, 1.0f));
}

// --- Sequence ---

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    if (!first || !second) {
        log("Sequence: cannot chain a null action");
        return nullptr;
    }
    auto* sequence = new Sequence();
    sequence->initWithTwoActions(first, second);
    return autoreleased(sequence);
}

Sequence* Sequence::createWithVariableList(FiniteTimeAction* first,
                                           std::initializer_list<FiniteTimeAction*> rest) {
    if (!first) {
        log("Sequence: the first action is null");
        return nullptr;
    }
    FiniteTimeAction* chain = first;
    // Pairs nest to the left: (a, b, c) becomes Sequence(Sequence(a, b), c). A null in the list
    // ends the chain there, and any actions after it are dropped.
    for (FiniteTimeAction* next : rest) {
        if (!next) {
            break;
        }
        chain = createWithTwoActions(chain, next);
    }
    // A lone action, or one followed at once by null, is paired with an ExtraAction, so a Sequence
    // still comes back.
    if (chain == first) {
        return createWithTwoActions(first, ExtraAction::create());
    }
    return static_cast<Sequence*>(chain);
}

bool Sequence::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    // Both actions are retained, and the duration is the sum of theirs.
    ActionInterval::initWithDuration(first->getDuration() + second->getDuration());
    _actions[0].reset(first);
    _actions[1].reset(second);
    return true;
}

Sequence* Sequence::clone() const {
    return createWithTwoActions(_actions[0]->clone(), _actions[1]->clone());
}

Sequence* Sequence::reverse() const {
    // Reversing runs the second action's reverse first, then the first action's reverse.
    return createWithTwoActions(_actions[1]->reverse(), _actions[0]->reverse());
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // _split is the share of the progress given to the first action: 1 s followed by 3 s gives
    // 0.25. _last = -1 means neither action has started yet.
    _split = _actions[0]->getDuration() / _duration;
    _last = -1;
}

void Sequence::stop() {
    // Only the action now running is stopped. A finished first action was already stopped when the
    // second took over.
    if (_last != -1) {
        _actions[_last]->stop();
    }
    ActionInterval::stop();
}

void Sequence::finishFirst() {
    // Jumping straight into the second action still runs the first to its end, starting it if it
    // never ran, so its effect is not skipped.
    if (_last == -1) {
        _actions[0]->startWithTarget(_target);
    }
    _actions[0]->update(1.0f);
    _actions[0]->stop();
}

void Sequence::update(float progress) {
    int found;
    float localProgress;
    // With split 0.25, progress 0.5 gives (0.5 − 0.25) / 0.75 = 1/3 of the second action. A split
    // of 0 sends all progress to the second action, and a split of 1 pins it at 1.
    if (progress < _split) {
        found = 0;
        localProgress = _split != 0.0f ? progress / _split : 1.0f;
    } else {
        found = 1;
        localProgress = _split == 1.0f ? 1.0f : (progress - _split) / (1.0f - _split);
    }
    if (found == 1 && _last != 1) {
        finishFirst();
    } else if (found == 0 && _last == 1) {
        // Time went backwards: undo the second action first.
        _actions[1]->update(0.0f);
        _actions[1]->stop();
    }
    FiniteTimeAction* action = _actions[found];
    // An action that stays current and reports done is not updated again. An instant CallFunc,
    // whose isDone is always true, therefore fires once, not every frame.
    if (found == _last && action->isDone()) {
        return;
    }
    if (found != _last) {
        // An action is started each time it becomes current, including when time goes back to the
        // first.
        action->startWithTarget(_target);
    }
    action->update(localProgress);
    _last = found;
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: cannot repeat a null action");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->_innerAction.reset(action);
    return autoreleased(repeat);
}

RepeatForever* RepeatForever::clone() const {
    return create(_innerAction->clone());
}

RepeatForever* RepeatForever::reverse() const {
    return create(_innerAction->reverse());
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    // The inner action gets the real frame time. Once it is done, it is restarted and the
    // overshoot is carried into the new cycle.
    _innerAction->step(dt);
    if (!_innerAction->isDone()) {
        return;
    }
    float duration = _innerAction->getDuration();
    float excess = _innerAction->getElapsed() - duration;
    // With duration 2, elapsed 2.5 leaves an excess of 0.5. An excess longer than one cycle is
    // reduced with fmodf: elapsed 7.5 gives 5.5, then 1.5.
    if (excess > duration) {
        excess = fmodf(excess, duration);
    }
    _innerAction->startWithTarget(_target);
    // The zero step uses up the first tick, which would otherwise throw away the excess, so the
    // next step lands at elapsed = excess.
    _innerAction->step(0.0f);
    _innerAction->step(excess);
}

// --- DelayTime ---

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    action->initWithDuration(duration);
    return autoreleased(action);
}

DelayTime* DelayTime::clone() const {
    return create(_duration);
}

DelayTime* DelayTime::reverse() const {
    // Waiting is the same in both directions, so the reverse is a delay of equal length.
    return create(_duration);
}

void DelayTime::update(float) {}

// --- RotateTo ---

namespace {

// Writes the start, the turn and the end for one axis: the start is reduced below one whole
// turn and the turn is the short way round (one correction each way, as a 720° turn shows).
void calculateAngle(float destination, float& start, float& difference, float& end) {
    // fmodf keeps the sign, so −370 becomes −10. Start 350 with destination 10 gives a difference
    // of −340, corrected to 20 with end 370. Start 10 with destination 350 gives 340, corrected to
    // −20 with end −10.
    start = fmodf(start, 360.0f);
    difference = destination - start;
    end = destination;
    if (difference > 180.0f) {
        difference -= 360.0f;
        end -= 360.0f;
    }
    if (difference < -180.0f) {
        difference += 360.0f;
        end += 360.0f;
    }
}

}  // namespace

RotateTo* RotateTo::create(float duration, float angle) {
    auto* action = new RotateTo();
    // The 2D form aims both skew angles at the same value and sets z to 0.
    action->initWithDuration(duration, Vec3(angle, angle, 0.0f), false);
    return autoreleased(action);
}

RotateTo* RotateTo::create(float duration, const Vec3& angle3D) {
    auto* action = new RotateTo();
    action->initWithDuration(duration, angle3D, true);
    return autoreleased(action);
}

bool RotateTo::initWithDuration(float duration, const Vec3& angle, bool is3D) {
    ActionInterval::initWithDuration(duration);
    _dstAngle = angle;
    _is3D = is3D;
    return true;
}

RotateTo* RotateTo::clone() const {
    auto* action = new RotateTo();
    action->initWithDuration(_duration, _dstAngle, _is3D);
    return autoreleased(action);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startAngle = _is3D ? target->getRotation3D()
                        : Vec3(target->getRotationSkewX(), target->getRotationSkewY(), 0.0f);
    calculateAngle(_dstAngle.x, _startAngle.x, _diffAngle.x, _endAngle.x);
    calculateAngle(_dstAngle.y, _startAngle.y, _diffAngle.y, _endAngle.y);
    calculateAngle(_dstAngle.z, _startAngle.z, _diffAngle.z, _endAngle.z);
}

Vec3 RotateTo::angleAt(float progress) const {
    // At progress 1 the corrected end angle is set exactly, for example 370 for a destination of
    // 10.
    return progress >= 1.0f ? _endAngle : add(_startAngle, scale(_diffAngle, progress));
}

void RotateTo::update(float progress) {
    if (!_target) {
        return;
    }
    Vec3 angle = angleAt(progress);
    if (_is3D) {
        _target->setRotation3D(angle);
    } else if (_startAngle.x == _startAngle.y && _diffAngle.x == _diffAngle.y) {
        _target->setRotation(angle.x);
    } else {
        _target->setRotationSkewX(angle.x);
        _target->setRotationSkewY(angle.y);
    }
}

// --- MoveBy, MoveTo ---

MoveBy* MoveBy::create(float duration, const Vec3& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(duration, delta);
    return autoreleased(action);
}

bool MoveBy::initWithDuration(float duration, const Vec3& delta) {
    ActionInterval::initWithDuration(duration);
    _positionDelta = delta;
    return true;
}

MoveBy* MoveBy::clone() const {
    return create(_duration, _positionDelta);
}

MoveBy* MoveBy::reverse() const {
    return create(_duration, scale(_positionDelta, -1.0f));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // _previousPosition records where this action last put the target, so moves made by others in
    // between can be measured.
    _startPosition = _previousPosition = target->getPosition3D();
    _displacement = Vec3::ZERO;
}

Vec3 MoveBy::endPosition() const {
    return add(_startPosition, _positionDelta);
}

void MoveBy::update(float progress) {
    if (!_target) {
        return;
    }
    // Moves made by others since the last update build up in _displacement and are added on, so
    // actions stack. Take start (0,0) and delta (10,0): this action sets (5,0) halfway, then
    // another action moves the node to (5,3). At progress 1 the displacement is (0,3) and the node
    // goes to (10,3).
    _displacement = add(_displacement, subtract(_target->getPosition3D(), _previousPosition));
    Vec3 own =
        progress >= 1.0f ? endPosition() : add(_startPosition, scale(_positionDelta, progress));
    Vec3 position = add(own, _displacement);
    _target->setPosition3D(position);
    _previousPosition = position;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return create(duration, Vec3(position.x, position.y, 0.0f));
}

MoveTo* MoveTo::create(float duration, const Vec3& position) {
    auto* action = new MoveTo();
    // Only the duration is set here; the delta depends on where the target is when the move
    // starts.
    action->ActionInterval::initWithDuration(duration);
    action->_endPosition = position;
    return autoreleased(action);
}

MoveTo* MoveTo::clone() const {
    return create(_duration, _endPosition);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The delta is measured at start, so the move ends at _endPosition wherever the node began.
    _positionDelta = subtract(_endPosition, target->getPosition3D());
}

// --- Blink ---

Blink* Blink::create(float duration, int times) {
    auto* action = new Blink();
    action->initWithDuration(duration);
    if (times >= 0) {
        action->_times = times;
    } else {
        log("Blink: a blink count of %d is not kept; the count stays 0", times);
    }
    return autoreleased(action);
}

Blink* Blink::clone() const {
    return create(_duration, _times);
}

Blink* Blink::reverse() const {
    return create(_duration, _times);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The visibility at start is kept so stop can restore it, whatever state the blinking left.
    _originalState = target->isVisible();
}

void Blink::stop() {
    if (_target) {
        _target->setVisible(_originalState);
    }
    ActionInterval::stop();
}

void Blink::update(float progress) {
    // Once elapsed reaches the duration the update is skipped, and stop restores visibility.
    if (!_target || isDone()) {
        return;
    }
    // With no blinks the slice is infinite and the target stays hidden.
    float slice = 1.0f / static_cast<float>(_times);
    // Each blink takes one slice: hidden in its first half, shown in its second. With 2 blinks the
    // slice is 0.5, so progress 0.1 hides the node and 0.3 shows it.
    float m = fmodf(progress, slice);
    _target->setVisible(m > slice / 2.0f);
}

// --- Fades ---

bool FadeTo::initWithDuration(float duration, std::uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    // Until this fade has run, a fade reversed from it goes to the other end.
    _fromOpacity = 255 - opacity;
    return true;
}

void FadeTo::setReverseAction(FadeTo* action) {
    _reverseAction.reset(action);
}

void FadeTo::startFade(Node* target, std::uint8_t defaultOpacity) {
    ActionInterval::startWithTarget(target);
    // A fade made by reverse returns to the opacity its source fade started from. A FadeOut
    // started at 200 is undone by its reverse FadeIn to 200, not 255. With no source fade, the
    // default end is used.
    _toOpacity = _reverseAction ? _reverseAction->_fromOpacity : defaultOpacity;
    if (target) {
        // With a null target, the from-opacity keeps its earlier value.
        _fromOpacity = target->getOpacity();
    }
}

void FadeTo::update(float progress) {
    if (!_target) {
        return;
    }
    // Truncated toward zero; the clamp only guards progress given from outside [0, 1].
    auto opacity = static_cast<int>(_fromOpacity + (_toOpacity - _fromOpacity) * progress);
    // A fade from 200 to 0 at progress 0.3 gives 140; from 0 to 255 at 0.3 gives 76.5, which
    // becomes 76.
    _target->setOpacity(static_cast<std::uint8_t>(std::clamp(opacity, 0, 255)));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration, 255);
    return autoreleased(action);
}

FadeIn* FadeIn::clone() const {
    return create(_duration);
}

FadeTo* FadeIn::reverse() const {
    FadeOut* action = FadeOut::create(_duration);
    // The reversed fade retains this fade so it can read where this one started.
    action->setReverseAction(const_cast<FadeIn*>(this));
    return action;
}

void FadeIn::startWithTarget(Node* target) {
    startFade(target, 255);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration, 0);
    return autoreleased(action);
}

FadeOut* FadeOut::clone() const {
    return create(_duration);
}

FadeTo* FadeOut::reverse() const {
    FadeIn* action = FadeIn::create(_duration);
    action->setReverseAction(const_cast<FadeOut*>(this));
    return action;
}

void FadeOut::startWithTarget(Node* target) {
    startFade(target, 0);
}

}  // namespace kite
