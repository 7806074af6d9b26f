/*
 * Checks the Screen presets. A null name, an empty name or "phone" give 320x568 points at scale 2,
 * which is 640x1136 pixels and the phone idiom. "tablet" gives 768x1024 points (1536x2048 pixels)
 * and the tablet idiom. Any other name falls back to the phone and logs the quoted name.
 * Screen::main and Device::idiom follow the KITE_SCREEN setting but read it only once per process,
 * so that test has to run alone in its own process. The reported system version must read as a
 * number of at least 6.
 */
#include "host/Screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/LogCapture.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/ScopedEnv.h"

namespace {

using host::Idiom;
using host::Screen;
using kite_test::ScopedEnv;

TEST(Screen, KiteScreenNamesThePhoneOrTheTablet) {
    struct Case {
        const char* name;
        float width, height;
        int pixelWidth, pixelHeight;
        Idiom idiom;
    };
    const Case cases[] = {
        {nullptr, 320, 568, 640, 1136, Idiom::Phone},
        {"", 320, 568, 640, 1136, Idiom::Phone},
        {"phone", 320, 568, 640, 1136, Idiom::Phone},
        {"tablet", 768, 1024, 1536, 2048, Idiom::Tablet},
    };
    for (const Case& c : cases) {
        Screen s = Screen::named(c.name);
        // The null case gets a printable label for the failure messages.
        std::string name = c.name ? c.name : "(unset)";
        EXPECT_FLOAT_EQ(s.bounds.x, 0) << name;
        EXPECT_FLOAT_EQ(s.bounds.y, 0) << name;
        EXPECT_FLOAT_EQ(s.bounds.width, c.width) << name;
        EXPECT_FLOAT_EQ(s.bounds.height, c.height) << name;
        EXPECT_FLOAT_EQ(s.scale, 2) << name;
        EXPECT_EQ(s.pixelWidth(), c.pixelWidth) << name;
        EXPECT_EQ(s.pixelHeight(), c.pixelHeight) << name;
        EXPECT_EQ(s.idiom, c.idiom) << name;
    }
}

TEST(Screen, AnUnknownNameIsThePhoneWithALogLine) {
    kite_test::LogCapture log;
    Screen s = Screen::named("watch");
    EXPECT_NE(log.text().find("\"watch\""), std::string::npos);
    EXPECT_EQ(s.idiom, Idiom::Phone);
    EXPECT_FLOAT_EQ(s.bounds.width, 320);
}

TEST(Screen, TheMainScreenAndTheDeviceFollowTheSetting) {
    // The screen is read once per process: only a process of its own leaves the read to here.
    if (!kite_test::OwnProcess::enter()) {
        return;
    }
    {
        // The setting has to be in place before this process first calls Screen::main, because
        // that first call fixes the screen.
        ScopedEnv setting("KITE_SCREEN", "tablet");
        EXPECT_FLOAT_EQ(Screen::main().bounds.width, 768);
        EXPECT_EQ(host::Device::idiom(), Idiom::Tablet);
    }
    // Read once: a later change of the setting does not move the screen.
    ScopedEnv setting("KITE_SCREEN", "phone");
    EXPECT_FLOAT_EQ(Screen::main().bounds.width, 768);
}

TEST(Device, ReportsSystemVersionSixOrLater) {
    // atof reads the leading number of the version string, so "6.1" passes, while a string that
    // does not start with a number reads as 0 and fails.
    EXPECT_GE(std::atof(host::Device::systemVersion()), 6.0);
}

}  // namespace
