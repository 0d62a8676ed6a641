#include "display/screen.h"

#include <cstring>

#include "display/platform/video.h"

DisplayState& display() {
    static DisplayState state;
    return state;
}

namespace {
// Default palette, as 12-bit green-red-blue values.
const uint16_t kDefaultPalette[16] = {0x000, 0x00F, 0x0F0, 0x0FF, 0xF00, 0xF0F, 0xFF0, 0xFFF,
                                      0x444, 0x008, 0x080, 0x088, 0x800, 0x808, 0x880, 0xAAA};
}  // namespace

void initDisplay() {
    DisplayState& d = display();
    d.savedMode = plat::videoMode();
    d.originColumn = 0;
    d.originRow = 40;
    d.originOffset = static_cast<uint16_t>(d.originColumn + d.originRow * d.pitch);
    plat::setVideoMode(plat::kModePlanar);
    auto& vm = plat::video();
    for (int i = 0; i < 16; ++i) {
        uint16_t v = kDefaultPalette[i];
        vm.dac[i][0] = static_cast<uint8_t>(4 * ((v >> 4) & 15));
        vm.dac[i][1] = static_cast<uint8_t>(4 * ((v >> 8) & 15));
        vm.dac[i][2] = static_cast<uint8_t>(4 * (v & 15));
    }
    clearScreen();
}

void restoreVideoMode() {
    DisplayState& d = display();
    if (d.savedMode != 0) plat::setVideoMode(d.savedMode);
    plat::setVideoMode(plat::kModeText);
}

void clearScreen() { std::memset(plat::video().plane, 0, sizeof plat::video().plane); }
