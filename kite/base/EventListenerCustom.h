#pragma once

#include "kite/base/EventListener.h"

#include <functional>
#include <string>

namespace kite {

class EventCustom;

// Receives the custom events of one name; the name is the listener identifier.
class EventListenerCustom : public EventListener {
public:
    using CustomCallback = std::function<void(EventCustom*)>;

    static EventListenerCustom* create(const std::string& eventName,
                                       const CustomCallback& callback);

    bool checkAvailable() override;
    EventListenerCustom* clone() override;

private:
    EventListenerCustom();
    bool init(const std::string& eventName, const CustomCallback& callback);

    CustomCallback _onCustomEvent;
};

}  // namespace kite
