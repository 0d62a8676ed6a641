// The session: which platform runs (the window or headless) and the seed.
// The input script, the trace and the way the program ends have headers of
// their own, included here for the session's users.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/exit.h"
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

// Where screenshots taken with F12 go: the current (game) directory.
std::string screenshotName();

}  // namespace plat
