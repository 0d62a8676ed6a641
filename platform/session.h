// The session: which platform runs (window or headless), the input script,
// the trace, the seed, and the one way the program ends.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

enum class VideoKind { Sdl, Headless };

// Reads the TURFHOLD_* environment, parses the script (a bad line ends the
// program with status 2 and a message naming the line), opens the trace and
// brings up the window or the headless display.
void startSession();
bool sessionStarted();

VideoKind videoKind();
bool headless();

// Replaces the input script with the commands of a text (tests drive the
// game in-process this way). A line that cannot be parsed ends the program
// with status 2, as at start-up.
void loadScript(const std::string& text);

// The seed the game's random generator takes: TURFHOLD_SEED, else the time.
uint32_t randomSeed();

// Trace events (no-ops without TURFHOLD_TRACE). Text is Shift-JIS.
void traceText(int x, int y, int fg, int bg, std::string_view sjis);
void traceEvent(std::string_view kind, std::string_view utf8Rest);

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
