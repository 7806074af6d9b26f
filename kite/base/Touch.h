#pragma once

#include "kite/base/Ref.h"
#include "kite/math/Vec2.h"

namespace kite {

// One finger on the screen, from its began event to its ended or cancelled event. Points are
// kept in view coordinates (design points, origin at the top left).
class Touch : public Ref {
public:
    // How a layer's touch listener takes its touches.
    enum class DispatchMode {
        ALL_AT_ONCE,
        ONE_BY_ONE,
    };

    // Stores the identifier and the new current point, keeping the old one as the previous
    // point. The first call also sets the start and previous points to this position.
    void setTouchInfo(int id, float x, float y);

    int getId() const { return _id; }

    Vec2 getLocationInView() const { return _point; }
    // The current point in GL coordinates (origin at the bottom left), through the director.
    Vec2 getLocation() const;
    Vec2 getPreviousLocationInView() const { return _prevPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
};

}  // namespace kite
