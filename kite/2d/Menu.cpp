/*
 * Lays out menu items as children of a window-sized layer and tracks one touch at a time through
 * two states. onTouchBegan moves from WAITING to TRACKING_TOUCH only when getItemForTouch finds an
 * item under the touch. onTouchMoved shifts the pressed look to whichever item is under the
 * finger. Ending or cancelling the touch unpresses that item and goes back to WAITING; only an
 * ended touch activates it. _selectedItem is shared by these handlers and cleared by removeChild,
 * removeAllChildrenWithCleanup and a mid-touch onExit.
 */
#include "kite/2d/Menu.h"

#include <cstdio>
#include <new>

#include "kite/base/Create.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerTouchOneByOne.h"

namespace kite {

Menu* Menu::createWithItems(std::initializer_list<MenuItem*> items) {
    Vector<MenuItem*> collected;
    for (MenuItem* item : items) {
        if (!item) {
            // Items after the first null are dropped. For example, {a, nullptr, b} gives a menu
            // holding only a.
            break;
        }
        collected.pushBack(item);
    }
    return createWithArray(collected);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
    return createWith(new (std::nothrow) Menu(), &Menu::initWithArray, items);
}

std::string Menu::getDescription() const {
    char text[48];
    std::snprintf(text, sizeof(text), "<Menu | Tag = %d>", _tag);
    return text;
}

bool Menu::init() {
    return initWithArray(Vector<MenuItem*>());
}

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    _enabled = true;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    const Size& winSize = _director->getWinSize();
    setContentSize(winSize);
    setPosition(winSize.width / 2, winSize.height / 2);
    int z = 0;
    for (MenuItem* item : items) {
        // Each item gets a z one higher than the item before it, so later items are given higher
        // z.
        addChild(item, z++);
    }
    _selectedItem = nullptr;
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    auto* listener = createOneByOneTouchListener();
    // A touch this menu claims is swallowed, so it does not reach other listeners.
    listener->setSwallowTouches(true);
    // The listener's priority follows this node's place in the scene graph.
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // The pointer is dropped before the child goes, so _selectedItem does not point at a removed
    // item.
    if (child && child == _selectedItem) {
        _selectedItem = nullptr;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    _selectedItem = nullptr;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit() {
    // Exiting during a touch unpresses the item and resets the state. Otherwise a later enter
    // would start in TRACKING_TOUCH and refuse every touch.
    if (_state == State::TRACKING_TOUCH) {
        if (_selectedItem) {
            _selectedItem->unselected();
            _selectedItem = nullptr;
        }
        _state = State::WAITING;
    }
    Layer::onExit();
}

// Setting this has no effect, and isOpacityModifyRGB always answers false.
void Menu::setOpacityModifyRGB(bool) {}

bool Menu::isOpacityModifyRGB() const {
    return false;
}

// --- Touches ------------------------------------------------------------------------------

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // Answering false leaves the touch unclaimed. That happens while another touch is tracked,
    // while the menu is disabled, or when isShownWithAncestors is false.
    if (_state != State::WAITING || !_enabled || !isShownWithAncestors()) {
        return false;
    }
    // If no item is under the touch, the menu stays WAITING and does not claim it.
    _selectedItem = getItemForTouch(touch);
    if (!_selectedItem) {
        return false;
    }
    _state = State::TRACKING_TOUCH;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    MenuItem* item = getItemForTouch(touch);
    // When the finger is still on the same item, or still on none, nothing changes.
    if (item == _selectedItem) {
        return;
    }
    if (_selectedItem) {
        _selectedItem->unselected();
    }
    // This becomes null when the finger moves off every item, and onTouchEnded then activates
    // nothing.
    _selectedItem = item;
    if (_selectedItem) {
        _selectedItem->selected();
    }
}

// The callback may remove the item, the menu or the scene: both are held until it returns.
void Menu::onTouchEnded(Touch*, Event*) {
    RefPtr<Menu> self(this);
    if (RefPtr<MenuItem> item{_selectedItem}) {
        item->unselected();
        item->activate();
    }
    // _selectedItem is not cleared here. The next onTouchBegan overwrites it.
    _state = State::WAITING;
}

void Menu::onTouchCancelled(Touch*, Event*) {
    RefPtr<Menu> self(this);
    // A cancelled touch unpresses the item without activating it.
    if (_selectedItem) {
        _selectedItem->unselected();
    }
    _state = State::WAITING;
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
    const Vec2 location = touch->getLocation();
    // The loop walks the children from back to front, decrementing before each read, and stops
    // after the first child. Children that are not menu items are skipped.
    for (auto it = _children.end(); it != _children.begin();) {
        auto* item = dynamic_cast<MenuItem*>(*--it);
        if (!item || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        const Vec2 local = item->convertToNodeSpace(location);
        const Size& size = item->getContentSize();
        // The test is done in the item's own space, so the item's scale and rotation are taken
        // into account. An 80x40 item holds a local point (79, 39) but not (81, 10).
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

}  // namespace kite
