// The FM driver's samples on the sound card: an SDL audio device whose
// callback pulls them from the driver.
#include "platform/sound/sdl_audio.h"

#include <SDL.h>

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

bool open(int* sampleRate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = audioCallback;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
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
