/*
 * Records one touch's points as the platform reports them and converts the current point to GL
 * coordinates through the director.
 */
#include "kite/base/Touch.h"

#include "kite/base/Director.h"

namespace kite {

void Touch::setTouchInfo(int id, float x, float y) {
    _id = id;
    _prevPoint = _point;
    _point.x = x;
    _point.y = y;
    // On the first report the previous point equals the current one, so the first move's delta is
    // zero.
    if (!_startPointCaptured) {
        _startPoint = _point;
        _prevPoint = _point;
        _startPointCaptured = true;
    }
}

Vec2 Touch::getLocation() const {
    return Director::getInstance()->convertToGL(_point);
}

}  // namespace kite
