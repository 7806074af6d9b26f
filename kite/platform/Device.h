#pragma once

namespace kite {

// The device's static facts and switches.
class Device {
public:
    Device() = delete;

    // The screen's dots per inch, worked out once: the screen's scale times 132 on a tablet,
    // 163 on a phone or a device that cannot tell, and 160 on any other.
    static int getDPI();

    // While on, the accelerometer's samples arrive as acceleration events through the
    // director's event dispatcher.
    static void setAccelerometerEnabled(bool isEnabled);
    static void setAccelerometerInterval(float interval);
};

}  // namespace kite
