// The FM chip, emulated by AdPlug's OPL3 core, and the silent output
// the driver's tests hear it through.
#include <adplug/nemuopl.h>

#include "platform/sound/emulated_chip.h"
#include "platform/sound/fm_driver.h"
#include "platform/sound/fm_output.h"

namespace fm {
namespace {

CNemuopl& of(void* chip) { return *static_cast<CNemuopl*>(chip); }

void* create(int sampleRate) { return new CNemuopl(sampleRate); }
void destroy(void* chip) { delete static_cast<CNemuopl*>(chip); }
void reset(void* chip) { of(chip).init(); }
void write(void* chip, int reg, int value) { of(chip).write(reg, value); }
void generate(void* chip, int16_t* stereo, int frames) { of(chip).update(stereo, frames); }

const Chip emulated = {create, destroy, reset, write, generate};
const Output silent = {"silent", &emulated, nullptr, nullptr, 0};

}  // namespace

const Chip& emulatedChip() { return emulated; }

void testing::useSilentOutput(int sampleRate) { detail::playThrough(silent, sampleRate); }

}  // namespace fm
