// The resident FM music driver: present when the platform has a sound device
// and the output offered for it opens, absent headless. The game's requests
// and the device's pulls meet under one lock; the device pulls samples from
// the player, which counts music time in samples and drives the FM chip with
// register writes.
#include "platform/sound/fm_driver.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/session.h"
#include "platform/sound/fm_output.h"
#include "platform/sound/synth.h"

namespace fm {
namespace {

std::mutex lock;
std::unique_ptr<Synth> synth;  // guarded by lock
const Output* offered = nullptr;
const Output* playing = nullptr;  // the output the driver is resident on
bool openFailed = false;

bool resident() { return playing != nullptr; }

// The offered output, when the session's platform has its sound device.
const Output* outputForPlatform() {
    const char* device = plat::soundDevice();
    if (!offered || !device || std::strcmp(offered->name, device) != 0) return nullptr;
    return offered;
}

bool openOutput() {
    if (playing) return true;
    const Output* output = openFailed ? nullptr : outputForPlatform();
    if (!output) return false;
    int rate = 0;
    if (!output->open(&rate)) {
        openFailed = true;
        return false;
    }
    std::lock_guard<std::mutex> guard(lock);
    synth = std::make_unique<Synth>(rate, *output->chip);
    playing = output;
    return true;
}

// The device is closed outside the lock: its last pull may be waiting on it.
void closeOutput() {
    if (!playing) return;
    if (playing->close) playing->close();
    playing = nullptr;
}

template <typename F>
void withSynth(F f) {
    if (!resident()) return;
    std::lock_guard<std::mutex> guard(lock);
    if (synth) f(*synth);
}

}  // namespace

void offerOutput(const Output* output) { offered = output; }

const char* residentIdentification() { return openOutput() ? kIdentification : nullptr; }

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
    // Let a fade asked for just before (the exit fades first) reach silence,
    // so the program does not end on a click.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(playing->releaseWaitMillis);
    for (;;) {
        bool busy;
        {
            std::lock_guard<std::mutex> guard(lock);
            busy = synth && synth->status().fading;
        }
        if (!busy || std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kTickMillis));
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        if (synth) synth->releaseNow();
    }
    // A device is closed and the player goes with it; without one the
    // driver stays resident, silent.
    if (playing->close) {
        closeOutput();
        std::lock_guard<std::mutex> guard(lock);
        synth.reset();
    }
}

// Without a device where the platform has one (no sound card, no sound
// server), the pauses keep their length by the clock: the race view and the
// clock are paced by them, and a window's game would otherwise race through.
// Headless, where time is virtual and there is no sound device, nothing
// pauses.
void pauseTicks(int ticks) {
    if ((!resident() && !openFailed) || ticks <= 0) return;
    plat::pauseMillis(static_cast<uint32_t>(ticks) * kTickMillis);
}

int tickMillis() { return kTickMillis; }

namespace detail {

void pullSamples(int16_t* stereo, int frames) {
    std::lock_guard<std::mutex> guard(lock);
    if (synth) {
        synth->render(stereo, frames);
    } else {
        std::fill(stereo, stereo + 2 * frames, int16_t{0});
    }
}

void playThrough(const Output& output, int sampleRate) {
    closeOutput();
    std::lock_guard<std::mutex> guard(lock);
    synth = std::make_unique<Synth>(sampleRate, *output.chip);
    playing = &output;
}

}  // namespace detail

namespace testing {

void useNormalOutput() {
    closeOutput();
    std::lock_guard<std::mutex> guard(lock);
    synth.reset();
    openFailed = false;
}

void render(int16_t* stereo, int frames) { detail::pullSamples(stereo, frames); }

Status status() {
    std::lock_guard<std::mutex> guard(lock);
    if (!synth) return {false, false, false, 0, 0};
    SynthStatus s = synth->status();
    return {s.playing, s.fading, s.startPending, s.soundingVoices, s.level};
}

}  // namespace testing
}  // namespace fm
