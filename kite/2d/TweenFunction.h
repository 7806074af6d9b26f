#pragma once

namespace kite {
namespace tweenfunc {

// Easing curves over a time fraction from 0 to 1; each maps 0 to 0 and 1 to exactly 1.
float sineEaseIn(float time);
float sineEaseOut(float time);

}  // namespace tweenfunc
}  // namespace kite
