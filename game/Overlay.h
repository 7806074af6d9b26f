#pragma once

#include <string>

#include "kite/2d/Layer.h"

// The pieces the overlays are built from: modal layers that dim the screen, claim
// every touch, and talk back to the scene below only through the database, user defaults and
// custom events.
namespace overlay {

// Binds a swallowing one-by-one listener to the overlay's own touch handlers, so that the
// overlay claims every touch that its menu leaves.
void claimTouches(kite::Layer* overlay);
// Dispatches the named event through the node's dispatcher; the listeners have run when it
// returns, so the data need only live until then.
void post(kite::Node* node, const std::string& name, void* userData = nullptr);

}  // namespace overlay
