#pragma once

#include "kite/base/Director.h"

namespace kite {

// The director that the display-link driver runs, once per display refresh. It is the one kind
// of director the engine creates.
class DisplayLinkDirector : public Director {
public:
    // Re-arms the display link through the application, when there is one.
    void startAnimation() override;
    // Invalid: mainLoop does nothing until the next start.
    void stopAnimation() override;
    void setAnimationInterval(double interval) override;
    // Tears the director down when `end` asked for it, else draws a frame unless the
    // animation is stopped, and clears the current autorelease pool after it.
    void mainLoop() override;

    bool isInvalid() const { return _invalid; }

protected:
    DisplayLinkDirector() = default;

    friend class Director;

private:
    bool _invalid = false;
};

}  // namespace kite
