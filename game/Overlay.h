#pragma once

#include <string>

#include "game/Layout.h"
#include "kite/2d/Node.h"
#include "kite/2d/Sprite.h"
#include "kite/base/RefPtr.h"
#include "kite/base/Vector.h"

// The pieces the overlays are built from: modal layers that dim the screen, claim every touch,
// and talk back to the scene below only through the database, user defaults and custom events.
namespace overlay {

void logNotOpened(const std::string& name, const char* failureLine);

// Shows a new overlay of the type over the parent: made by its create, initialised, and added
// at the depth under the name, so that the parent holds its one reference. Null, with a log
// line, when it cannot be made or initialised; nothing is added then. The line is
// "<name> 初始化失败" unless the caller has a text of its own for it.
template <typename Overlay>
Overlay* open(kite::Node* parent, int z, const std::string& name,
              const char* failureLine = nullptr) {
    const auto overlay = kite::RefPtr<Overlay>::adopt(Overlay::create());
    if (!overlay || !overlay->init()) {
        logNotOpened(name, failureLine);
        return nullptr;
    }
    parent->addChild(overlay, z, name);
    return overlay;
}

// Called first by a button handler that takes its own overlay off the parent: the overlay
// outlives its removal until the frame ends, so the handler, and the menu that called it, may
// still use it.
void keepUntilFrameEnds(kite::Ref* overlay);

// The row of three stars of the success and failure overlays, at z 2 and drawn at the unit
// scale: unlit, then the first `lit` of them from the left lit (all three at the most). The
// stars are appended to `stars`, from left to right.
void addStarRow(kite::Node* parent, const layout::Screen& screen, int lit,
                kite::Vector<kite::Sprite*>& stars);

// Dispatches the named event through the node's dispatcher; the listeners have run when it
// returns, so the data need only live until then.
void post(kite::Node* node, const std::string& name, void* userData = nullptr);

}  // namespace overlay
