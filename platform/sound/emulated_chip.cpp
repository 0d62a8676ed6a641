// The FM chip, emulated by AdPlug, and the silent output the driver's tests
// hear it through. The driver keeps the chip in its two-operator compatible
// mode, and the light emulator that renders straight at the output's rate
// plays its voices with the same spectrum as the cycle-exact OPL3 core at a
// tenth of the processor time: it serves by default, and TURFHOLD_FM=accurate
// chooses the cycle-exact core.
#include <adplug/nemuopl.h>
#include <adplug/wemuopl.h>

#include <cstdlib>
#include <cstring>

#include "platform/sound/emulated_chip.h"
#include "platform/sound/fm_driver.h"
#include "platform/sound/fm_output.h"

namespace fm {
namespace {

Copl& of(void* chip) { return *static_cast<Copl*>(chip); }

bool accurateChosen() {
    const char* choice = std::getenv("TURFHOLD_FM");
    return choice && std::strcmp(choice, "accurate") == 0;
}

void* create(int sampleRate) {
    if (accurateChosen()) return static_cast<Copl*>(new CNemuopl(sampleRate));
    return static_cast<Copl*>(new CWemuopl(sampleRate, true, true));
}
void destroy(void* chip) { delete static_cast<Copl*>(chip); }
void reset(void* chip) { of(chip).init(); }
void write(void* chip, int reg, int value) { of(chip).write(reg, value); }
void generate(void* chip, int16_t* stereo, int frames) { of(chip).update(stereo, frames); }

const Chip emulated = {create, destroy, reset, write, generate};
const Output silent = {"silent", &emulated, nullptr, nullptr, 0};

}  // namespace

const Chip& emulatedChip() { return emulated; }

void testing::useSilentOutput(int sampleRate) { detail::playThrough(silent, sampleRate); }

}  // namespace fm
