/*
 * Checks host::Audio::shared under two SDL audio drivers picked through SDL_AUDIODRIVER. The dummy
 * driver gives a device whose music pause state SDL_mixer reports, while an unknown driver leaves
 * no device and writes a log line. Audio::end after each use lets the next shared() open the
 * device again under the current driver setting.
 */
#include "host/Audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"

namespace {

using kite_test::ScopedEnv;

TEST(Audio, PausesAndResumesMusicOnADevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    host::Audio& audio = host::Audio::shared();
    EXPECT_TRUE(audio.hasDevice());
    // shared returns the same instance until end is called.
    EXPECT_EQ(&host::Audio::shared(), &audio);
    audio.pauseBackgroundMusic();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio.resumeBackgroundMusic();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    host::Audio::end();
}

TEST(Audio, WithoutADeviceIsALogLineAndRequestsDoNothing) {
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "kite-no-such-driver");
        kite_test::LogCapture log;
        host::Audio& audio = host::Audio::shared();
        EXPECT_NE(log.text().find("no audio device"), std::string::npos);
        EXPECT_FALSE(audio.hasDevice());
        audio.pauseBackgroundMusic();
        // Without a device, pause leaves SDL_mixer's paused flag at 0.
        EXPECT_EQ(Mix_PausedMusic(), 0);
        audio.resumeBackgroundMusic();
        host::Audio::end();
    }
    // A later use tries the device again.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    EXPECT_TRUE(host::Audio::shared().hasDevice());
    host::Audio::end();
}

}  // namespace
