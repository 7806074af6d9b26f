/*
 * Creates one Audio on the first shared call. end deletes it and resets the pointer, so a later
 * shared call makes a fresh instance. The constructor opens SDL audio and then SDL_mixer in stereo
 * with a 2048-sample buffer. _open records success, gates every request, and tells the destructor
 * to close only what was opened.
 */
#include "host/Audio.h"
#include "host/LogSink.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <utility>

namespace host {

namespace {

Audio*& instance() {
    static Audio* audio = nullptr;
    return audio;
}

}  // namespace

Audio& Audio::shared() {
    Audio*& audio = instance();
    if (!audio) {
        audio = new Audio;
    }
    return *audio;
}

void Audio::end() {
    delete std::exchange(instance(), nullptr);
}

Audio::Audio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        host::log("host: no audio device, music is off: %s", SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        host::log("host: no audio device, music is off: %s", Mix_GetError());
        // The mixer failed, so the audio subsystem started above is shut down again and nothing is
        // left half open.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    _open = true;
}

Audio::~Audio() {
    if (_open) {
        Mix_HaltMusic();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void Audio::pauseBackgroundMusic() {
    if (_open) {
        Mix_PauseMusic();
    }
}

void Audio::resumeBackgroundMusic() {
    if (_open) {
        Mix_ResumeMusic();
    }
}

bool Audio::hasDevice() const {
    return _open;
}

}  // namespace host
