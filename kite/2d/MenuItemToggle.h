#pragma once

#include <initializer_list>

#include "kite/2d/MenuItem.h"
#include "kite/base/Vector.h"

namespace kite {

// A menu item that shows one of its sub-items at a time and moves on to the next one each
// time it is activated, before its callback runs. The shown sub-item is a child tagged
// CURRENT_ITEM_TAG, centred in the toggle, whose size the toggle takes.
class MenuItemToggle : public MenuItem {
public:
    static constexpr int CURRENT_ITEM_TAG = 0x5A5A5001;

    // The callback calls selector on target with the toggle. The sub-items follow in order; a
    // null pointer among them ends the list.
    template <typename Target, typename Owner, typename... Items>
    static MenuItemToggle* createWithTarget(Target* target, void (Owner::*selector)(Ref*),
                                            MenuItem* item, Items... items) {
        return createWithCallback([target, selector](Ref* sender) { (target->*selector)(sender); },
                                  {item, static_cast<MenuItem*>(items)...});
    }

    ~MenuItemToggle() override;

    // Starts on the first sub-item. Answers true.
    bool initWithCallback(const MenuCallback& callback, std::initializer_list<MenuItem*> items);

    // Shows sub-item index; an index past the sub-items is refused with a log line.
    void setSelectedIndex(unsigned int index);
    unsigned int getSelectedIndex() const { return _selectedIndex; }
    const Vector<MenuItem*>& getSubItems() const { return _subItems; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemToggle() = default;

    unsigned int _selectedIndex = 0;
    Vector<MenuItem*> _subItems;

private:
    static MenuItemToggle* createWithCallback(const MenuCallback& callback,
                                              std::initializer_list<MenuItem*> items);
    unsigned int itemCount() const;
    MenuItem* currentItem() const;
};

}  // namespace kite
