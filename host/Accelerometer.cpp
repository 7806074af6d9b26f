/*
 * Keeps the motion-sensor switch and sampling interval in one function-local static instance. The
 * setters only store values, and nothing here reads a sensor.
 */
#include "host/Accelerometer.h"

namespace host {

Accelerometer& Accelerometer::shared() {
    static Accelerometer accelerometer;
    return accelerometer;
}

void Accelerometer::setEnabled(bool enabled) {
    _enabled = enabled;
}

bool Accelerometer::isEnabled() const {
    return _enabled;
}

void Accelerometer::setInterval(double seconds) {
    _interval = seconds;
}

double Accelerometer::interval() const {
    return _interval;
}

}  // namespace host
