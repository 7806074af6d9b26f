#include "kite/platform/Device.h"

#include "host/Accelerometer.h"
#include "host/Screen.h"

namespace kite {

int Device::getDPI() {
    static int dpi = -1;
    if (dpi == -1) {
        const host::Screen& screen = host::Screen::main();
        float base = host::Device::idiom() == host::Idiom::Tablet ? 132.0f : 163.0f;
        dpi = static_cast<int>(screen.scale * base);
    }
    return dpi;
}

void Device::setAccelerometerEnabled(bool isEnabled) {
    host::Accelerometer::shared().setEnabled(isEnabled);
}

void Device::setAccelerometerInterval(float interval) {
    host::Accelerometer::shared().setInterval(interval);
}

}  // namespace kite
