// Shared inside the platform layer only: the backend table every service
// goes through, the input state the backends and the script feed, and what
// the services use of the script engine.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

namespace plat {

// A platform backend: the window for a player, headless for tests and
// scripted runs. One table each; the session picks one at start and no
// service asks which it is.
struct Backend {
    const char* name;                              // as TURFHOLD_VIDEO names it
    const char* sound;                             // the sound device it brings, nullptr for none
    bool (*init)();                                // false: it cannot run here
    void (*shutdown)();                            // the program ends
    void (*openWindow)();                          // the first switch to the graphics mode
    void (*poll)(bool takeInput);                  // one poll of the game: time, events, presenting
    void (*warpPointer)(int x, int y);             // the game moved the pointer
    bool (*showMessage)(const std::string& utf8);  // false: nowhere to show it
    uint64_t (*milliseconds)();                    // since the session began
    uint32_t (*systemSeconds)();
    void (*pause)(uint32_t ms);
    int pacedPollsPerSecond;  // 0 where time is virtual
};

namespace detail {

// The backend the session chose; the headless one until it chooses.
const Backend& backend();
const Backend& headlessBackend();

// Input as the game sees it: the keyboard buffer and the pointer, fed by the
// window's events or by the script.
struct InputState {
    std::deque<uint8_t> keys;
    int pointerX = 320, pointerY = 240;  // display pixels
    bool left = false, right = false;
    bool pointerShown = false;
};
InputState& input();

// A button went down or up in the window. A press is kept until the game
// next reads the pointer, so a click whose press and release both fall
// between two reads (a tap on a touchpad, a quick or automated click) is
// still seen once as pressed.
enum class Button { Left, Right };
void buttonEvent(Button button, bool down);

// The script engine (script.cpp), while a script runs.
bool scripted();
int scriptPollKey();        // one poll of the keyboard
void scriptPollPointer();   // a pointer read without a key poll in between
bool scriptWaitsForText();  // an "until" is waiting for a text
void scriptSawText(const std::string& utf8);
bool scriptTakeKeyAtExit();  // true when the script had a key left to give
void dropScript();

// Signals and window close are taken at the next poll.
void checkPendingShutdown();

}  // namespace detail
}  // namespace plat
