#pragma once

#include "kite/base/Event.h"

#include <cstdint>

namespace kite {

// A key pressed or released.
class EventKeyboard : public Event {
public:
    // Only the back key is ever produced; other values pass through as numbers.
    enum class KeyCode : int32_t {
        KEY_NONE = 0,
        KEY_BACK = 6,
    };

    EventKeyboard(KeyCode keyCode, bool isPressed);

    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

}  // namespace kite
