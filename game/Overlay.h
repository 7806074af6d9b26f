#pragma once

#include <string>

#include "kite/2d/Layer.h"
#include "kite/2d/Sprite.h"

// The pieces the overlays are built from: modal layers that dim the screen, claim
// every touch, and talk back to the scene below only through the database, user defaults and
// custom events.
namespace overlay {

// The visible area and the unit scale of the overlays' pictures (visible width / 640).
struct Screen {
    kite::Size size;
    kite::Vec2 origin;
    float scale = 1;

    static Screen current();
};

// A picture centred at the point; null, with a log line naming the file, when it cannot be
// loaded (nothing is added then).
kite::Sprite* addPicture(kite::Node* parent, const std::string& file, const kite::Vec2& at,
                         float scale, int z);
// A picture stretched over the whole visible area, below everything else (z 0).
void addDimming(kite::Node* parent, const std::string& file, const kite::Size& visible);
// Binds a swallowing one-by-one listener to the overlay's own touch handlers, so that the
// overlay claims every touch that its menu leaves.
void claimTouches(kite::Layer* overlay);
// Dispatches the named event through the node's dispatcher; the listeners have run when it
// returns, so the data need only live until then.
void post(kite::Node* node, const std::string& name, void* userData = nullptr);

}  // namespace overlay
