// The FM driver's samples on the sound card: an SDL audio device whose
// callback pulls them from the driver.
#include "platform/sound/sdl_audio.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/sound/emulated_chip.h"
#include "platform/sound/fm_output.h"

namespace fm {
namespace {

constexpr int kWantedRate = 44100;
constexpr int kDeviceFrames = 1024;
// At release, how long the last fade may still run before the device closes.
constexpr int kReleaseWaitMillis = 1500;

SDL_AudioDeviceID device = 0;

void audioCallback(void*, Uint8* stream, int bytes) {
    detail::pullSamples(reinterpret_cast<int16_t*>(stream), bytes / static_cast<int>(2 * sizeof(int16_t)));
}

// Said once on the console (the driver asks only once): why there is no
// sound, and that the game goes on without it.
bool noDevice(const char* why) {
    std::fprintf(stderr, "turfhold: no sound device opens (%s): the game runs without sound\n", why);
    return false;
}

bool open(int* sampleRate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return noDevice(SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = audioCallback;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return noDevice(why.c_str());
    }
    *sampleRate = have.freq;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void close() {
    if (!device) return;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const Output sdl = {"sdl", &emulatedChip(), open, close, kReleaseWaitMillis};

}  // namespace

const Output* sdlAudioOutput() { return &sdl; }

}  // namespace fm
