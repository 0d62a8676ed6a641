#include "platform/input.h"

#include "platform/backend.h"

namespace plat {
namespace detail {
InputState& input() {
    static InputState state;
    return state;
}
}  // namespace detail

namespace {
bool lastReadWasPointer = false;

// What every poll does before it looks at the input: a pending shutdown,
// then the backend's part (the clock; in a window also its events, taken as
// input unless a script runs, and presenting).
void passOnePoll() {
    detail::checkPendingShutdown();
    detail::backend().poll(!detail::scripted());
}
}  // namespace

int pollKeyByte() {
    lastReadWasPointer = false;
    passOnePoll();
    if (detail::scripted()) return detail::scriptPollKey();
    auto& in = detail::input();
    if (in.keys.empty()) return -1;
    int byte = in.keys.front();
    in.keys.pop_front();
    return byte;
}

bool keyWaiting() { return !detail::input().keys.empty(); }

bool mouseAvailable() { return true; }

PointerState readPointer() {
    // A loop that only watches the buttons (waiting for a release) would never
    // let a script's release arrive, nor time pass: the second pointer read in
    // a row without a key poll in between counts as one poll.
    if (lastReadWasPointer) {
        passOnePoll();
        if (detail::scripted()) detail::scriptPollPointer();
    }
    lastReadWasPointer = true;
    const auto& in = detail::input();
    return PointerState{in.pointerX, in.pointerY, in.left, in.right};
}

void movePointer(int x, int y) {
    auto& in = detail::input();
    in.pointerX = x < 0 ? 0 : (x >= 640 ? 640 - 1 : x);
    in.pointerY = y < 0 ? 0 : (y > 479 ? 479 : y);
    if (!detail::scripted()) detail::backend().warpPointer(in.pointerX, in.pointerY);
}

void setPointerShown(bool shown) { detail::input().pointerShown = shown; }

}  // namespace plat
