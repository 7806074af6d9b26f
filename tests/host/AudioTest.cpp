#include "host/Audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(Audio, PausesAndResumesMusicOnADevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    host::Audio& audio = host::Audio::shared();
    EXPECT_TRUE(audio.hasDevice());
    EXPECT_EQ(&host::Audio::shared(), &audio);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    host::Audio::end();
}

TEST(Audio, WithoutADeviceIsALogLineAndRequestsDoNothing) {
    setenv("SDL_AUDIODRIVER", "kite-no-such-driver", 1);
    testing::internal::CaptureStderr();
    host::Audio& audio = host::Audio::shared();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no audio device"), std::string::npos);
    EXPECT_FALSE(audio.hasDevice());
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    host::Audio::end();
    // A later use tries the device again.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(host::Audio::shared().hasDevice());
    host::Audio::end();
}

}  // namespace
