#pragma once

#include "kite/base/Director.h"

namespace kite {

// The director that the display-link driver runs, once per display refresh. It is the one kind
// of director the engine creates.
class DisplayLinkDirector : public Director {
protected:
    DisplayLinkDirector() = default;

    friend class Director;
};

}  // namespace kite
