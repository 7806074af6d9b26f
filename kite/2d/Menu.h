#pragma once

#include <initializer_list>
#include <string>

#include "kite/2d/Layer.h"
#include "kite/2d/MenuItem.h"
#include "kite/base/Vector.h"

namespace kite {

// A window-sized layer of menu items. It claims a touch that begins on one of its items,
// shows the item under the finger pressed while the touch lasts, and activates the item the
// touch ends on. A claimed touch is swallowed; while one is tracked, no other is claimed.
class Menu : public Layer {
public:
    // The items in order, at z 0, 1, 2...; a null pointer among them ends the list.
    template <typename... Items>
    static Menu* create(Items... items) {
        return createWithItems({static_cast<MenuItem*>(items)...});
    }
    static Menu* createWithArray(const Vector<MenuItem*>& items);

    std::string getDescription() const override;
    bool init() override;
    bool initWithArray(const Vector<MenuItem*>& items);

    // A disabled menu claims no touch.
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    enum class State { WAITING, TRACKING_TOUCH };

    Menu() = default;

    // The topmost visible, enabled item whose content rectangle holds the touch, tested in the
    // item's own space; null when none does.
    MenuItem* getItemForTouch(Touch* touch);

    bool _enabled = false;
    State _state = State::WAITING;
    // Not retained: cleared whenever it leaves the menu.
    MenuItem* _selectedItem = nullptr;

private:
    static Menu* createWithItems(std::initializer_list<MenuItem*> items);
};

}  // namespace kite
