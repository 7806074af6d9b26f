#pragma once

#include "kite/math/Size.h"
#include "kite/math/Vec2.h"

// The play scene's arithmetic that needs no scene: what a won level earns, and where a throw
// comes down.
namespace play {

// The stars a won level earns with the seconds left on its clock: three from 40 on, two from
// 20 on, else one.
int starsForTimeLeft(int secondsLeft);

// Where a ring thrown from home lands on the visible area: along the pointer, turned `degrees`
// from upright (positive to the right), at `percent` of the reach, the distance from home to
// a point half the width aside and 0.9 of the height up.
kite::Vec2 throwTarget(const kite::Vec2& home, const kite::Size& visible, float percent,
                       float degrees);

}  // namespace play
