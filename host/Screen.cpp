/*
 * Describes the simulated main screen and device. named maps a screen name to fixed bounds, scale
 * and idiom. main reads the environment once and keeps that choice, and Device answers from it.
 */
#include "host/Screen.h"
#include "host/LogSink.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace host {

int Screen::pixelWidth() const {
    // Points times scale, rounded: the phone's 320x568 at scale 2 is 640x1136 pixels.
    return int(std::lround(bounds.width * scale));
}

int Screen::pixelHeight() const {
    return int(std::lround(bounds.height * scale));
}

const Screen& Screen::main() {
    // A function-local static is initialized once, so later changes to the variable are not seen.
    static const Screen screen = named(std::getenv("KITE_SCREEN"));
    return screen;
}

Screen Screen::named(const char* name) {
    Screen phone;
    phone.bounds = Rect{0, 0, 320, 568};
    phone.scale = 2;
    phone.idiom = Idiom::Phone;
    if (name == nullptr || *name == '\0' || std::strcmp(name, "phone") == 0) {
        return phone;
    }
    if (std::strcmp(name, "tablet") == 0) {
        Screen tablet;
        tablet.bounds = Rect{0, 0, 768, 1024};
        tablet.scale = 2;
        tablet.idiom = Idiom::Tablet;
        return tablet;
    }
    host::log("host: unknown KITE_SCREEN \"%s\", using the phone screen", name);
    return phone;
}

Idiom Device::idiom() {
    return Screen::main().idiom;
}

const char* Device::systemVersion() {
    return "6.0";
}

}  // namespace host
