#pragma once

#include <functional>
#include <string>

#include "kite/2d/Node.h"

namespace kite {

// Called with the item that was activated.
using MenuCallback = std::function<void(Ref* sender)>;

// A node that a menu can select and activate: the base of the buttons. It draws nothing of
// its own; its subclasses show the item's state.
class MenuItem : public Node {
public:
    std::string getDescription() const override;

    // Calls the callback with this item, when enabled and a callback is set.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled);
    virtual bool isSelected() const { return _selected; }

    // The content rectangle about the anchor, in the parent's space.
    Rect rect() const;

protected:
    MenuItem() = default;

    bool _selected = false;
    bool _enabled = false;
    MenuCallback _callback;
};

}  // namespace kite
