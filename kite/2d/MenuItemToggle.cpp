/*
 * Shows one of several sub-items at a time and cycles through them. Only the current sub-item is a
 * child, under CURRENT_ITEM_TAG. setSelectedIndex swaps it in, keeps the actions of the one
 * swapped out, and gives the toggle the new item's size. activate advances the index, wrapping at
 * the end, before MenuItem::activate runs the callback. selected and unselected go to the current
 * sub-item only, while setEnabled goes to every sub-item.
 */
#include "kite/2d/MenuItemToggle.h"

#include <new>

#include "kite/base/Create.h"
#include "kite/base/Log.h"

namespace kite {

MenuItemToggle* MenuItemToggle::createWithCallback(const MenuCallback& callback,
                                                   std::initializer_list<MenuItem*> items) {
    return createWith(new (std::nothrow) MenuItemToggle(), &MenuItemToggle::initWithCallback,
                      callback, items);
}

// The sub-items that are not shown hold actions and timers that no exit will stop.
MenuItemToggle::~MenuItemToggle() {
    for (MenuItem* item : _subItems) {
        item->cleanup();
    }
}

bool MenuItemToggle::initWithCallback(const MenuCallback& callback,
                                      std::initializer_list<MenuItem*> items) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    for (MenuItem* item : items) {
        // Sub-items after the first null are dropped.
        if (!item) {
            break;
        }
        _subItems.pushBack(item);
    }
    // The index starts at a value that setSelectedIndex(0) cannot match, so that call is not
    // skipped as a repeat. With no sub-items it stays there, and currentItem gives null.
    _selectedIndex = 0xFFFFFFFF;
    setSelectedIndex(0);
    return true;
}

unsigned int MenuItemToggle::itemCount() const {
    return static_cast<unsigned int>(_subItems.size());
}

MenuItem* MenuItemToggle::currentItem() const {
    // This test also covers the starting index left by an empty toggle.
    return _selectedIndex < itemCount() ? _subItems.at(_selectedIndex) : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned int index) {
    // Choosing the current index again does nothing, and neither does any index when there are no
    // sub-items.
    if (index == _selectedIndex || _subItems.empty()) {
        return;
    }
    if (index >= itemCount()) {
        log("MenuItemToggle: no sub-item %u among %u", index, itemCount());
        return;
    }
    _selectedIndex = index;
    if (Node* shown = getChildByTag(CURRENT_ITEM_TAG)) {
        // Keeps its actions for when it is shown again.
        shown->removeFromParentAndCleanup(false);
    }
    MenuItem* item = _subItems.at(index);
    // The tag is how the next call finds the shown sub-item to take out.
    addChild(item, 0, CURRENT_ITEM_TAG);
    const Size& size = item->getContentSize();
    setContentSize(size);
    // This places the sub-item at the middle of the toggle. A 120x60 sub-item sits at (60, 30).
    item->setPosition(size.width / 2, size.height / 2);
}

void MenuItemToggle::activate() {
    if (_enabled && !_subItems.empty()) {
        // With three sub-items at index 2, (2 + 1) % 3 wraps to 0. The callback below then sees
        // the new index.
        setSelectedIndex((_selectedIndex + 1) % itemCount());
    }
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = currentItem()) {
        item->selected();
    }
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = currentItem()) {
        item->unselected();
    }
}

void MenuItemToggle::setEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    MenuItem::setEnabled(enabled);
    for (MenuItem* item : _subItems) {
        // Every sub-item follows the toggle's enabled state, including those not shown.
        item->setEnabled(enabled);
    }
}

}  // namespace kite
