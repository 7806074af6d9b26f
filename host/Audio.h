#pragma once

namespace host {

// The audio service: background music through SDL_mixer. Made on first use, when it opens
// the audio device; without a device (a server, CI) that is a log line and every request
// does nothing.
class Audio {
public:
    static Audio& shared();
    // Closes the device and frees the shared instance.
    static void end();

    void pauseBackgroundMusic();
    void resumeBackgroundMusic();

    bool hasDevice() const;

private:
    Audio();
    ~Audio();

    bool _open = false;
};

}  // namespace host
