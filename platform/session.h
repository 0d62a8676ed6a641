// The session: which platform runs (the window or headless), the seed, and
// the one way the program ends. The input script and the trace have headers
// of their own, included here for the session's users.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/script.h"
#include "platform/trace.h"

namespace plat {

struct Backend;

// The window backend the program offers, before startSession (the game
// does; tools and tests offer none and always run headless): a function that
// gives it, called only when the session asks for a window, so that what the
// window needs is loaded only then.
using WindowLoader = const Backend* (*)();
void offerWindowBackend(WindowLoader window);

// Reads the TURFHOLD_* environment, parses the script (a bad line ends the
// program with status 2 and a message naming the line), opens the trace and
// chooses the backend: the window, or headless.
void startSession();
bool sessionStarted();

// The sound device of the chosen backend ("sdl"), nullptr when it has none
// (headless).
const char* soundDevice();

// The seed the game's random generator takes: TURFHOLD_SEED, else the time.
uint32_t randomSeed();

// The game's orderly shutdown (the cleanups of platform/exit.h, then the end
// of the process): when the window is closed, on SIGINT, SIGTERM or SIGHUP, at
// a script's quit, when a script runs out (status 3) and when an "until"
// fails (status 4).
void requestShutdown(int status);

// Ends the process: writes "exit STATUS" to the trace, closes the window.
[[noreturn]] void endProgram(int status);

// After the program has returned to the text screen on the fatal path and
// printed its message: waits for one key. In a window the message is shown in
// a message box, whose button is the key; a script gives its next key (a
// finished script does not wait); a terminal gives a line.
void waitAnyKeyAtExit(std::string_view sjisMessage);

// Where screenshots taken with F12 go: the current (game) directory.
std::string screenshotName();

}  // namespace plat
