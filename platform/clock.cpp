#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/backend.h"
#include "platform/session.h"

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point sessionStart = Clock::now();
uint64_t virtualMs = 0;

// Window mode paces the game's busy polling loops: after every slice of
// kPollsPerSlice polls the game sleeps until the slice's 4 ms are over. That
// keeps a game waiting in a menu to a few percent of one core (the wake-ups,
// not the polls, are what costs) and gives a steady 10,000 polls per second,
// on which the clock speed is calibrated.
constexpr int kPollsPerSlice = 40;
constexpr int kSlicesPerSecond = 250;
int pollsInSlice = 0;
Clock::time_point sliceStart = Clock::now();

// Wall seconds when the session began; virtual time counts from there.
const uint32_t wallAtStart = static_cast<uint32_t>(std::time(nullptr));

}  // namespace

uint32_t systemSeconds() {
    if (headless()) return wallAtStart + static_cast<uint32_t>(virtualMs / 1000);
    return static_cast<uint32_t>(std::time(nullptr));
}

uint64_t milliseconds() {
    if (headless()) return virtualMs;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sessionStart).count());
}

void pauseMillis(uint32_t ms) {
    if (headless()) {
        virtualMs += ms;
        return;
    }
    // A pause is the pace of loops that do not poll (the race's frames):
    // the window's events (F12, closing) are taken and the picture shown.
    detail::sdlPoll(!detail::scripted());
    detail::sdlPresentNow();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int pacedPollsPerSecond() { return headless() ? 0 : kPollsPerSlice * kSlicesPerSecond; }

namespace detail {

void advanceVirtualMillis(uint64_t ms) { virtualMs += ms; }

void paceOnePoll() {
    if (++pollsInSlice < kPollsPerSlice) return;
    pollsInSlice = 0;
    auto next = sliceStart + std::chrono::microseconds(1000000 / kSlicesPerSecond);
    auto now = Clock::now();
    if (next > now) {
        std::this_thread::sleep_until(next);
        sliceStart = next;
    } else {
        sliceStart = now;  // behind (the game was busy): do not try to catch up
    }
}

}  // namespace detail
}  // namespace plat
