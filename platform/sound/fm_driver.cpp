// The resident FM music driver: present when the window platform runs and an
// audio device opens, absent headless. The game's requests and the audio
// callback meet under one lock; the callback pulls samples from the player,
// which counts music time in samples and drives the emulated FM chip with
// register writes.
#include "platform/sound/fm_driver.h"

#include <SDL.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/session.h"
#include "platform/sound/synth.h"

namespace fm {
namespace {

constexpr int kWantedRate = 44100;
constexpr int kDeviceFrames = 1024;
// At release, how long the last fade may still run before the device closes.
constexpr int kReleaseWaitMillis = 1500;

std::mutex lock;
std::unique_ptr<Synth> synth;  // guarded by lock
SDL_AudioDeviceID device = 0;
bool silentOutput = false;
bool openFailed = false;

void audioCallback(void*, Uint8* stream, int bytes) {
    std::lock_guard<std::mutex> guard(lock);
    int frames = bytes / static_cast<int>(2 * sizeof(int16_t));
    if (synth) {
        synth->render(reinterpret_cast<int16_t*>(stream), frames);
    } else {
        SDL_memset(stream, 0, static_cast<size_t>(bytes));
    }
}

bool openDevice() {
    if (device) return true;
    if (openFailed) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        openFailed = true;
        return false;
    }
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
        openFailed = true;
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        synth = std::make_unique<Synth>(have.freq);
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void closeDevice() {
    if (!device) return;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool resident() { return silentOutput || device != 0; }

template <typename F>
void withSynth(F f) {
    if (!resident()) return;
    std::lock_guard<std::mutex> guard(lock);
    if (synth) f(*synth);
}

}  // namespace

const char* residentIdentification() {
    if (silentOutput) return kIdentification;
    if (!plat::soundDevice()) return nullptr;
    return openDevice() ? kIdentification : nullptr;
}

void initialise() {
    withSynth([](Synth& s) { s.initialise(); });
}

void setSongTable(const Piece* pieces, int count) {
    withSynth([&](Synth& s) { s.setSongTable(pieces, count); });
}

void start() {
    withSynth([](Synth& s) { s.start(); });
}

void fadeOut(int speed) {
    withSynth([&](Synth& s) { s.fadeOut(speed); });
}

void stop() {
    withSynth([](Synth& s) { s.stop(); });
}

void release() {
    if (!resident()) return;
    if (device) {
        // Let a fade asked for just before (the exit fades first) reach
        // silence, so the program does not end on a click.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReleaseWaitMillis);
        for (;;) {
            bool busy;
            {
                std::lock_guard<std::mutex> guard(lock);
                busy = synth && synth->status().fading;
            }
            if (!busy || std::chrono::steady_clock::now() >= until) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(kTickMillis));
        }
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        if (synth) synth->releaseNow();
    }
    if (device) {
        closeDevice();
        std::lock_guard<std::mutex> guard(lock);
        synth.reset();
    }
}

void pauseTicks(int ticks) {
    if (!resident() || ticks <= 0) return;
    plat::pauseMillis(static_cast<uint32_t>(ticks) * kTickMillis);
}

int tickMillis() { return kTickMillis; }

namespace testing {

void useSilentOutput(int sampleRate) {
    closeDevice();
    std::lock_guard<std::mutex> guard(lock);
    synth = std::make_unique<Synth>(sampleRate);
    silentOutput = true;
}

void useNormalOutput() {
    std::lock_guard<std::mutex> guard(lock);
    synth.reset();
    silentOutput = false;
    openFailed = false;
}

void render(int16_t* stereo, int frames) {
    std::lock_guard<std::mutex> guard(lock);
    if (synth) {
        synth->render(stereo, frames);
    } else {
        std::fill(stereo, stereo + 2 * frames, int16_t{0});
    }
}

Status status() {
    std::lock_guard<std::mutex> guard(lock);
    if (!synth) return {false, false, false, 0, 0};
    SynthStatus s = synth->status();
    return {s.playing, s.fading, s.startPending, s.soundingVoices, s.level};
}

}  // namespace testing
}  // namespace fm
