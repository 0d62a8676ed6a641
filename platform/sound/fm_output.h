// Inside the FM driver: the chip its player drives and the outputs its
// samples go to, one table each. The driver itself needs neither an
// emulator nor a sound card; the program offers them.
#pragma once
#include <cstdint>

namespace fm {

// The FM chip: an emulator behind register writes.
struct Chip {
    void* (*create)(int sampleRate);
    void (*destroy)(void* chip);
    void (*reset)(void* chip);
    void (*write)(void* chip, int reg, int value);
    void (*generate)(void* chip, int16_t* stereo, int frames);
};

// Where the driver's samples go. A device pulls them itself, from its own
// thread, with pullSamples; the tests' silent output has no device (open and
// close are nullptr) and its samples are pulled with testing::render.
struct Output {
    const char* name;  // the platform's sound device it plays on ("sdl")
    const Chip* chip;
    bool (*open)(int* sampleRate);  // starts the device; false when there is none
    void (*close)();
    int releaseWaitMillis;  // how long a fade may still run at release
};

namespace detail {

// Fills frames stereo frames from the player, under the driver's lock;
// silence while there is none.
void pullSamples(int16_t* stereo, int frames);

// A resident driver on an output without a device, from now on.
void playThrough(const Output& output, int sampleRate);

}  // namespace detail
}  // namespace fm
