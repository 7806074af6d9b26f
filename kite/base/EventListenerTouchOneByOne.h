#pragma once

#include "kite/base/EventListener.h"

#include <functional>
#include <vector>

namespace kite {

class Touch;

// Receives touches one at a time. A touch whose began callback answers true is claimed: only
// the claiming listener receives its moves and its end. A swallowing listener keeps a claimed
// touch from the listeners after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static const ListenerID LISTENER_ID;

    static EventListenerTouchOneByOne* create();

    ~EventListenerTouchOneByOne() override;

    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;

    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() const { return _needSwallow; }

    // Touches claimed and not yet ended; each is retained while it is listed.
    const std::vector<Touch*>& getClaimedTouches() const { return _claimedTouches; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;

    EventListenerTouchOneByOne();
    bool init();

    void claimTouch(Touch* touch);
    bool hasClaimed(Touch* touch) const;
    void releaseTouch(Touch* touch);

    std::vector<Touch*> _claimedTouches;
    bool _needSwallow = false;
};

}  // namespace kite
