#pragma once

#include "kite/2d/FiniteTimeAction.h"
#include "kite/base/RefPtr.h"
#include "kite/math/Vec2.h"
#include "kite/math/Vec3.h"

#include <cstdint>
#include <initializer_list>

namespace kite {

// An action that runs over its duration: each step turns the time elapsed since the first step
// into a progress from 0 to 1 for `update`. The first step only starts the clock, so it always
// updates with 0, and the step that reaches the duration updates with 1.
class ActionInterval : public FiniteTimeAction {
public:
    // A duration of 0 becomes the smallest float step, so the action still takes two steps.
    bool initWithDuration(float duration);

    float getElapsed() const { return _elapsed; }

    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    ActionInterval() = default;

    float _elapsed = 0.0f;
    bool _firstTick = true;
};

// Runs two actions one after the other. Longer chains nest pairs from the left.
class Sequence : public ActionInterval {
public:
    // A chain of the listed actions. A null entry ends the list, so a trailing nullptr is
    // accepted; a null first action gives null.
    template <typename... Actions>
    static Sequence* create(FiniteTimeAction* first, Actions... rest) {
        return createWithVariableList(first, {rest...});
    }
    // Null when either action is null.
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    // Folds the list into (((first, a), b), c); a lone action is paired with an ExtraAction.
    static Sequence* createWithVariableList(FiniteTimeAction* first,
                                            std::initializer_list<FiniteTimeAction*> rest);

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

protected:
    Sequence() = default;
    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

private:
    void finishFirst();

    RefPtr<FiniteTimeAction> _actions[2];
    float _split = 0.0f;
    // The child that ran last: -1 before any, else 0 or 1.
    int _last = -1;
};

// Runs an action again and again, carrying the time past the end of one round into the next.
class RepeatForever : public ActionInterval {
public:
    // Null for a null action.
    static RepeatForever* create(ActionInterval* action);

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    RepeatForever() = default;

private:
    RefPtr<ActionInterval> _innerAction;
};

// A wait that changes nothing.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float progress) override;

protected:
    DelayTime() = default;
};

// Turns its target to an angle in degrees, the short way round.
class RotateTo : public ActionInterval {
public:
    // Turns the rotation's x and y skews together.
    static RotateTo* create(float duration, float angle);
    static RotateTo* create(float duration, const Vec3& angle3D);

    RotateTo* clone() const override;
    // Null: an absolute turn has no reverse.
    RotateTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    RotateTo() = default;

private:
    bool initWithDuration(float duration, const Vec3& angle, bool is3D);
    // At the end exactly the destination, give or take the whole turn the short way dropped.
    Vec3 angleAt(float progress) const;

    bool _is3D = false;
    Vec3 _dstAngle;
    Vec3 _startAngle;
    Vec3 _diffAngle;
    Vec3 _endAngle;
};

// Moves its target by a delta. Moves add up: whatever else moves the target meanwhile is kept.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec3& delta);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    MoveBy() = default;
    bool initWithDuration(float duration, const Vec3& delta);
    // Where the move ends when nothing else moved the target.
    virtual Vec3 endPosition() const;

    Vec3 _positionDelta;
    Vec3 _startPosition;
    Vec3 _previousPosition;
    // What others moved the target by since the start, kept apart so that the end is exact.
    Vec3 _displacement;
};

// Moves its target to a position (plus whatever else moves it meanwhile).
class MoveTo : public MoveBy {
public:
    // The 2D form moves to z 0.
    static MoveTo* create(float duration, const Vec2& position);
    static MoveTo* create(float duration, const Vec3& position);

    MoveTo* clone() const override;
    // Null: an absolute move has no reverse.
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    MoveTo() = default;
    Vec3 endPosition() const override { return _endPosition; }

private:
    Vec3 _endPosition;
};

// Shows and hides its target `times` times, then restores the visibility it had.
class Blink : public ActionInterval {
public:
    // A negative count is not kept: the count stays 0, which keeps the target hidden.
    static Blink* create(float duration, int times);

    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

protected:
    Blink() = default;

private:
    int _times = 0;
    bool _originalState = false;
};

// Fades its target's opacity to a value; the value is truncated toward zero on the way.
class FadeTo : public ActionInterval {
public:
    void update(float progress) override;
    // The fade this one was reversed from (retained): this fade ends where that one started.
    void setReverseAction(FadeTo* action);

protected:
    FadeTo() = default;
    bool initWithDuration(float duration, std::uint8_t opacity);
    // Ends at the default opacity unless there is a reverse action.
    void startFade(Node* target, std::uint8_t defaultOpacity);

    std::uint8_t _toOpacity = 0;
    std::uint8_t _fromOpacity = 0;
    RefPtr<FadeTo> _reverseAction;
};

// Fades to 255; its reverse fades back to where this fade started.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    FadeIn* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    FadeIn() = default;
};

// Fades to 0; its reverse fades back to where this fade started.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    FadeOut* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    FadeOut() = default;
};

}  // namespace kite
