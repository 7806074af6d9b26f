#include "kite/platform/Device.h"

#include <gtest/gtest.h>

#include "host/Accelerometer.h"
#include "tests/support/ScopedEnv.h"

namespace {

using kite::Device;
using kite_test::ScopedEnv;

TEST(EngineDevice, APhoneAtScaleTwoHas326DotsPerInch) {
    ScopedEnv screen("KITE_SCREEN", "phone");
    EXPECT_EQ(Device::getDPI(), 326);
}

TEST(EngineDevice, ATabletAtScaleTwoHas264DotsPerInchKeptOnceWorkedOut) {
    {
        ScopedEnv screen("KITE_SCREEN", "tablet");
        EXPECT_EQ(Device::getDPI(), 264);
    }
    EXPECT_EQ(Device::getDPI(), 264);
}

TEST(EngineDevice, TheAccelerometerSwitchAndIntervalReachTheDispatcher) {
    host::Accelerometer& accelerometer = host::Accelerometer::shared();
    Device::setAccelerometerEnabled(true);
    EXPECT_TRUE(accelerometer.isEnabled());
    Device::setAccelerometerInterval(0.1f);
    EXPECT_NEAR(accelerometer.interval(), 0.1, 1e-6);
    Device::setAccelerometerEnabled(false);
    EXPECT_FALSE(accelerometer.isEnabled());
}

}  // namespace
