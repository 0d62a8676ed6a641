// How the program ends: every part that needs to tidy up on the way out
// (the save file, the music, the screen, the work file) registers its own
// cleanup when it starts, and the orderly end and the fatal path both run
// them, the last registered first. The signals that ask for the end, and the
// end of the process itself, are here too: the session, the script and the
// window reach down to them.
#pragma once
#include <string_view>

namespace plat {

using Cleanup = void (*)();
void atExit(Cleanup cleanup);

// Runs every registered cleanup that has not run yet, the last registered
// first; each runs at most once.
void runCleanups();

// The orderly end: the cleanups, then the end of the process with status;
// a status of 0 becomes the failure status when a cleanup set one.
[[noreturn]] void quit(int status);
// Set by a cleanup that failed (the save file could not be written): the
// orderly end then ends with this status instead of 0.
void setFailureStatus(int status);
int exitStatus(int status);

// The one fatal-error path: "fatal MESSAGE" into the trace, the cleanups,
// the message on the console, one key waited for, status -1.
[[noreturn]] void fatalError(std::string_view sjisMessage);

// The game's orderly shutdown, once (the cleanups, then the end of the
// process): when the window is closed, on SIGINT, SIGTERM or SIGHUP, at a
// script's quit, when a script runs out (status 3) and when an "until" fails
// (status 4).
void requestShutdown(int status);

// From now on SIGINT, SIGTERM and SIGHUP ask for the orderly shutdown, which
// comes at the game's next poll (the session sets this up as it starts).
void catchShutdownSignals();

// Ends the process: writes "exit STATUS" to the trace, closes the window.
[[noreturn]] void endProgram(int status);

// After the program has returned to the text screen on the fatal path and
// printed its message: waits for one key. In a window the message is shown in
// a message box, whose button is the key; a script gives its next key (a
// finished script does not wait); a terminal gives a line.
void waitAnyKeyAtExit(std::string_view sjisMessage);

}  // namespace plat
