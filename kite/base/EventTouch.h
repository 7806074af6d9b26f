#pragma once

#include "kite/base/Event.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kite {

class Touch;

// Touches that began, moved, ended or were cancelled together. The event does not retain its
// touches: the GL view owns them.
class EventTouch : public Event {
public:
    enum class EventCode : int32_t {
        BEGAN = 0,
        MOVED = 1,
        ENDED = 2,
        CANCELLED = 3,
    };

    // Room for every touch slot the GL view has.
    static constexpr size_t kMaxTouches = 15;

    EventTouch();

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode code) { _eventCode = code; }

    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }
    void addTouch(Touch* touch) { _touches.push_back(touch); }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

}  // namespace kite
