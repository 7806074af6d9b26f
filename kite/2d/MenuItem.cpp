/*
 * Keeps the selected and enabled flags that a menu drives, runs the callback when the item is
 * activated, and computes the item's rectangle in its parent's space.
 */
#include "kite/2d/MenuItem.h"

#include <cstdio>

namespace kite {

std::string MenuItem::getDescription() const {
    char text[48];
    std::snprintf(text, sizeof(text), "<MenuItem | tag = %d>", _tag);
    return text;
}

void MenuItem::activate() {
    // A disabled item ignores activation.
    if (_enabled && _callback) {
        _callback(this);
    }
}

void MenuItem::selected() {
    _selected = true;
}

void MenuItem::unselected() {
    _selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    _enabled = enabled;
}

Rect MenuItem::rect() const {
    // With position (100, 50), size 80x40 and anchor (0.5, 0.5), the rectangle starts at (60, 30)
    // and is 80x40.
    return Rect(_position.x - _contentSize.width * _anchorPoint.x,
                _position.y - _contentSize.height * _anchorPoint.y, _contentSize.width,
                _contentSize.height);
}

}  // namespace kite
