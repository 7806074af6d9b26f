#include "kite/math/RandomHelper.h"

#include <chrono>
#include <exception>

#include "kite/base/Log.h"

namespace kite {
namespace {

std::mt19937::result_type initialSeed() {
    try {
        static std::random_device device("/dev/urandom");
        return device();
    } catch (const std::exception& e) {
        // No entropy source (a bare chroot, say): the clock still gives each run its own
        // sequence.
        log("RandomHelper: cannot read /dev/urandom (%s), seeding from the clock", e.what());
        return static_cast<std::mt19937::result_type>(
            std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

}  // namespace

std::mt19937& RandomHelper::getEngine() {
    static std::mt19937 engine(initialSeed());
    return engine;
}

}  // namespace kite
