#pragma once

#include <string>

#include "kite/math/Size.h"
#include "kite/math/Vec2.h"

namespace kite {
class Node;
class Sprite;
}  // namespace kite

// Where the game puts its pictures. There is no design resolution: the pictures are drawn for a
// screen 640 pixels wide and scaled by the visible width, and places are fractions of the
// visible size. Each place and scale is worked out in the precision of the numbers it is given
// and kept as floats, so that a screen draws exactly where it always has.
namespace layout {

// The visible area and the unit scale of the pictures on it.
struct Screen {
    kite::Size size;
    kite::Vec2 origin;
    // size.width / 640.
    float scale = 1;

    // The director's visible area.
    static Screen current();
    static Screen of(const kite::Size& size, const kite::Vec2& origin);

    // (fx * w, fy * h): the fractions of the visible size, from the window's corner.
    kite::Vec2 point(float fx, float fy) const;
    kite::Vec2 point(double fx, double fy) const;
    // The same point from the visible origin: (ox + fx * w, oy + fy * h).
    kite::Vec2 at(float fx, float fy) const;
    kite::Vec2 at(double fx, double fy) const;
    // A picture's scale of k on this screen: w * k / 640.
    float scaled(float k) const;
    float scaled(double k) const;
};

// Puts the node at the point with the scale and adds it to the parent at z.
void place(kite::Node* node, kite::Node* parent, const kite::Vec2& at, float scale, int z);
// A picture placed as `place` does; null, with a log line naming the file, when it cannot be
// loaded (nothing is added then).
kite::Sprite* addPicture(kite::Node* parent, const std::string& file, const kite::Vec2& at,
                         float scale, int z);
// Scales the picture separately in x and y so that it covers the size.
void stretch(kite::Sprite* picture, const kite::Size& size);
// A picture stretched over the whole visible area, centred at (w / 2, h / 2) and below
// everything else (z 0).
void addDimming(kite::Node* parent, const std::string& file, const kite::Size& visible);

}  // namespace layout
