#pragma once

#include "host/Geometry.h"

namespace host {

// The kind of device the interface is laid out for. The host's screens are phones and tablets;
// the engine's device facts still tell a device that cannot say (Unspecified) and the other
// non-phone idioms apart.
enum class Idiom { Unspecified = -1, Phone = 0, Tablet = 1, TV = 2 };

// The main screen the game believes it runs on, chosen by the KITE_SCREEN setting:
// "phone" (the default) is 320x568 points at scale 2, "tablet" 768x1024 points at scale 2.
// From these the engine derives target platform 4 or 5 and 326 or 264 dots per inch.
struct Screen {
    Rect bounds;  // in points, origin (0, 0)
    float scale = 1;
    Idiom idiom = Idiom::Phone;

    int pixelWidth() const;
    int pixelHeight() const;

    // Read once from KITE_SCREEN.
    static const Screen& main();
    // The screen a KITE_SCREEN value names; null or empty is the phone. An unknown name
    // is the phone too, with a log line.
    static Screen named(const char* name);
};

// What the device tells about itself.
class Device {
public:
    static Idiom idiom();
    // The operating system's version, as the platform spells it ("6.0").
    static const char* systemVersion();
};

}  // namespace host
