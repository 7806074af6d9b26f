#pragma once

#include "kite/base/EventListener.h"

#include <functional>
#include <vector>

namespace kite {

class Touch;

// Receives every touch of an event together, except those a swallowing one-by-one listener
// has claimed.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static const ListenerID LISTENER_ID;

    using TouchesCallback = std::function<void(const std::vector<Touch*>&, Event*)>;

    static EventListenerTouchAllAtOnce* create();

    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;

    TouchesCallback onTouchesBegan;
    TouchesCallback onTouchesMoved;
    TouchesCallback onTouchesEnded;
    TouchesCallback onTouchesCancelled;

private:
    EventListenerTouchAllAtOnce();
    bool init();
};

}  // namespace kite
