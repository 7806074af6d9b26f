/*
 * Reports the screen's dots per inch from its scale and idiom, and passes accelerometer settings
 * to the host's shared accelerometer.
 */
#include "kite/platform/Device.h"

#include "host/Accelerometer.h"
#include "host/Screen.h"
#include "kite/platform/ios/DeviceDPI.h"

namespace kite {

int dotsPerInch(const host::Screen& screen) {
    const float scale = screen.scale > 0 ? screen.scale : 1.0f;
    float base = 160.0f;
    switch (screen.idiom) {
        case host::Idiom::Tablet:
            base = 132.0f;
            break;
        case host::Idiom::Phone:
        case host::Idiom::Unspecified:
            base = 163.0f;
            break;
        case host::Idiom::TV:
            break;
    }
    // Truncates: a phone at scale 2 gives 326, and a tablet at scale 2 gives 264.
    return static_cast<int>(scale * base);
}

int Device::getDPI() {
    // Computed once, on the first call.
    static const int dpi = dotsPerInch(host::Screen::main());
    return dpi;
}

void Device::setAccelerometerEnabled(bool isEnabled) {
    host::Accelerometer::shared().setEnabled(isEnabled);
}

void Device::setAccelerometerInterval(float interval) {
    host::Accelerometer::shared().setInterval(interval);
}

}  // namespace kite
