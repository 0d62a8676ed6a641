// The headless backend: no window, no sound, and virtual time. The clock
// advances by exactly 1 ms at each poll and by the length of every pause;
// nothing sleeps, so the same script with the same seed gives the same run.
#include <ctime>

#include "platform/backend.h"

namespace plat::detail {
namespace {

uint64_t virtualMs = 0;
// Wall seconds when the program began; virtual time counts from there.
const uint32_t wallAtStart = static_cast<uint32_t>(std::time(nullptr));

bool init() { return true; }
void nothing() {}
void poll(bool) { virtualMs += 1; }
void warpPointer(int, int) {}
bool showMessage(const std::string&) { return false; }
uint64_t milliseconds() { return virtualMs; }
uint32_t systemSeconds() { return wallAtStart + static_cast<uint32_t>(virtualMs / 1000); }
void pause(uint32_t ms) { virtualMs += ms; }

const Backend headless = {
    "headless", nullptr, init, nothing, nothing, poll, warpPointer, showMessage, milliseconds, systemSeconds, pause, 0,
};

}  // namespace

const Backend& headlessBackend() { return headless; }

}  // namespace plat::detail
