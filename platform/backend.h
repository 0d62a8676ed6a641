// Shared inside the platform layer only: the pieces the window backend, the
// script engine and the devices use of each other.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

namespace plat::detail {

// Input as the game sees it: the keyboard buffer and the pointer, fed by the
// window's events or by the script.
struct InputState {
    std::deque<uint8_t> keys;
    int pointerX = 320, pointerY = 240;  // display pixels
    bool left = false, right = false;
    bool pointerShown = false;
};
InputState& input();

// Window backend (sdl_backend.cpp).
bool sdlProbe();                 // can a window be opened here?
void sdlOpenWindow();            // at the first switch to the graphics mode
void sdlCloseWindow();
void sdlPoll(bool takeInput);    // events; input is ignored while a script runs
void sdlPresentIfDue();
void sdlPresentNow();
void sdlWarpPointer(int x, int y);
bool sdlWindowOpen();
void sdlShowMessage(const std::string& utf8);

// Script engine (session.cpp): one poll of the keyboard while a script runs.
bool scripted();
int scriptPollKey();
void scriptPollPointer();        // a pointer read without a key poll in between

// Virtual and real time (clock.cpp).
void advanceVirtualMillis(uint64_t ms);
void paceOnePoll();              // window mode: keeps polling loops off the core

// Signals and window close are taken at the next poll.
void checkPendingShutdown();

}  // namespace plat::detail
