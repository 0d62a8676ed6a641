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
// Presses not yet seen by a pointer read.
bool leftPressed = false, rightPressed = false;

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
    PointerState state{in.pointerX, in.pointerY, in.left || leftPressed, in.right || rightPressed};
    leftPressed = rightPressed = false;
    return state;
}

void movePointer(int x, int y) {
    auto& in = detail::input();
    in.pointerX = x < 0 ? 0 : (x >= 640 ? 640 - 1 : x);
    in.pointerY = y < 0 ? 0 : (y > 479 ? 479 : y);
    if (!detail::scripted()) detail::backend().warpPointer(in.pointerX, in.pointerY);
}

namespace detail {
void buttonEvent(Button button, bool down) {
    auto& in = input();
    bool& level = button == Button::Left ? in.left : in.right;
    level = down;
    if (down) (button == Button::Left ? leftPressed : rightPressed) = true;
}
}  // namespace detail

void setPointerShown(bool shown) { detail::input().pointerShown = shown; }

}  // namespace plat
