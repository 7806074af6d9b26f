/*
 * Checks how the engine's device layer reports screen density and passes accelerometer settings to
 * the host. The density follows the screen idiom, named either by the KITE_SCREEN variable or by a
 * host::Screen value. The accelerometer calls land on the shared host dispatcher.
 */
#include "kite/platform/Device.h"

#include <gtest/gtest.h>

#include "host/Accelerometer.h"
#include "kite/platform/ios/DeviceDPI.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/ScopedEnv.h"

namespace {

using kite::Device;
using kite_test::ScopedEnv;

TEST(EngineDevice, APhoneAtScaleTwoHas326DotsPerInch) {
    // ScopedEnv sets the variable only for this block; a phone at scale two gives 163 × 2 = 326.
    ScopedEnv screen("KITE_SCREEN", "phone");
    EXPECT_EQ(Device::getDPI(), 326);
}

TEST(EngineDevice, ATabletAtScaleTwoHas264DotsPerInchKeptOnceWorkedOut) {
    // Worked out at the first call, which only a process of its own leaves to this case.
    if (!kite_test::OwnProcess::enter()) {
        return;
    }
    {
        ScopedEnv screen("KITE_SCREEN", "tablet");
        EXPECT_EQ(Device::getDPI(), 264);
    }
    // KITE_SCREEN is back to its old value here, yet 264 still holds, because the value comes from
    // the first call and not from the current environment.
    EXPECT_EQ(Device::getDPI(), 264);
}

TEST(EngineDevice, DotsPerInchAreTheScaleTimesTheBaseOfTheIdiom) {
    const struct {
        host::Idiom idiom;
        float scale;
        int dpi;
    } cases[] = {
        {host::Idiom::Phone, 2, 326},       {host::Idiom::Tablet, 2, 264},
        {host::Idiom::Phone, 1, 163},       {host::Idiom::Tablet, 1, 132},
        {host::Idiom::Unspecified, 2, 326}, {host::Idiom::TV, 1, 160},
        {host::Idiom::TV, 3, 480},          {host::Idiom::Tablet, 0, 132},
        {host::Idiom::Phone, 1.5f, 244},
    };
    // Each row traces base × scale: phone 163, tablet 132, TV 160. Unspecified takes the phone
    // base, scale 0 gives the tablet's 132 as at scale one, and 163 × 1.5 = 244.5 comes out as
    // 244.
    for (const auto& c : cases) {
        host::Screen screen;
        screen.idiom = c.idiom;
        screen.scale = c.scale;
        EXPECT_EQ(kite::dotsPerInch(screen), c.dpi)
            << static_cast<int>(c.idiom) << " at scale " << c.scale;
    }
}

TEST(EngineDevice, TheAccelerometerSwitchAndIntervalReachTheDispatcher) {
    host::Accelerometer& accelerometer = host::Accelerometer::shared();
    // The dispatcher is shared and outlives the case, so its interval is saved here and put back
    // at the end.
    const double interval = accelerometer.interval();
    Device::setAccelerometerEnabled(true);
    EXPECT_TRUE(accelerometer.isEnabled());
    Device::setAccelerometerInterval(0.1f);
    // 0.1f widens to a double that is not exactly 0.1, hence the tolerance.
    EXPECT_NEAR(accelerometer.interval(), 0.1, 1e-6);
    Device::setAccelerometerEnabled(false);
    EXPECT_FALSE(accelerometer.isEnabled());
    accelerometer.setInterval(interval);
}

}  // namespace
