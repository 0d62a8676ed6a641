// How the program ends: every part that needs to tidy up on the way out
// (the save file, the music, the screen, the work file) registers its own
// cleanup when it starts, and the orderly end and the fatal path both run
// them, the last registered first.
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

}  // namespace plat
