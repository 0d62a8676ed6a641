// Start-up, the command line, shutdown and the one fatal-error path.
#pragma once
#include <cstdio>
#include <string>

// The whole program: start-up, the home loop, shutdown. Returns the status.
int turfholdMain(int argc, char** argv);

// Writes the save file, silences the music, returns to the text screen and
// closes the work and marker files. With a message: prints it, waits for a
// key and ends the program with status -1. Without: returns.
void shutdown(const char* message);
[[noreturn]] void fatalExit(const char* message);
// The debug palette dump's end: shutdown without a message, status -1, the
// picture left on the screen.
[[noreturn]] void exitAfterPaletteDump();

// The work file "TMPFILE" (open for the whole run) and its path.
FILE* workFile();
// The work-file path for a value of "TMP" (nullptr when unset).
std::string workFilePath(const char* tmp);
// The marker file's name for a command-line argument: cut at its first "."
// and ".DBG" appended.
std::string markerFileName(const std::string& argument);

// The built-in information text of "/?", Shift-JIS.
const std::string& informationText();
