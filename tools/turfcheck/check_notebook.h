// Checks of the files the game keeps beside the data set once played: the
// last watched race ("LASTRACE.DAT") and the season history ("SEASON.HST").
// Either may be absent (a new game has neither); when present it must read
// whole.
#pragma once
#include <string>

#include "tools/turfcheck/check_world.h"

void checkNotebookFiles(const std::string& dir, CheckProblems& problems);
