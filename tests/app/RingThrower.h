#pragma once

#include "kite/2d/Node.h"
#include "kite/2d/ProgressTimer.h"
#include "kite/2d/Sprite.h"
#include "kite/math/Vec2.h"

namespace kite_test {

// Throws the play scene's ring as a player does: it watches the swinging pointer until it
// points at the target, holds a touch while the power bar fills, and lets go at the power
// that carries the ring there. Angle and power come from the scene's own throw: the ring
// flies along the pointer from its home point, a full bar carrying it the diagonal of the
// field above home.
class RingThrower {
public:
    explicit RingThrower(kite::Node* game);

    // Whether the scene shows its pointer, power bar and ring.
    bool ready() const { return _pointer && _powerBar && _ring; }
    // The ring's home point, in GL points.
    kite::Vec2 home() const;
    // Degrees clockwise from straight up, and per cent of a full bar, that land on the target.
    float angleTo(const kite::Vec2& target) const;
    float powerTo(const kite::Vec2& target) const;

    // False when the pointer or the bar did not get there within a swing.
    bool throwAt(const kite::Vec2& target);
    // Frames until the ring thrown last is home again; false when it is not within `limit`.
    bool land(int limit = 180);

private:
    kite::Sprite* _pointer = nullptr;
    kite::ProgressTimer* _powerBar = nullptr;
    kite::Sprite* _ring = nullptr;
};

}  // namespace kite_test
