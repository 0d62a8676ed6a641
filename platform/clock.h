// The system clock stand-in: real time in a window, virtual time headless.
#pragma once
#include <cstdint>

namespace plat {

uint32_t systemSeconds();       // seconds, as the system time call gives them
uint64_t milliseconds();        // monotonic milliseconds since the session began
void pauseMillis(uint32_t ms);  // sleeps, or advances virtual time headless

// Key polls per second the window mode paces the game's polling loops at;
// 0 headless, where time is virtual.
int pacedPollsPerSecond();

}  // namespace plat
