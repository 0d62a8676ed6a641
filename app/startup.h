// Start-up, the command line and the order of shutdown: the top of the game,
// where every place's screen and every pending event's work is registered.
#pragma once
#include <string>

// The whole program: start-up, the home loop, shutdown. Returns the status.
int turfholdMain(int argc, char** argv);

// The marker file's name for a command-line argument: cut at its first "."
// and ".DBG" appended.
std::string markerFileName(const std::string& argument);

// The built-in information text of "/?", Shift-JIS.
const std::string& informationText();
