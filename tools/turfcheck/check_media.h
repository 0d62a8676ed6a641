// Checks of the data set's pictures, music and glyph file.
#pragma once
#include <string>

#include "tools/turfcheck/check_world.h"

// Every picture the game opens exists with its size, fits 65,535 bytes and
// decodes whole; every music file fits the music buffer with at most six
// pieces inside it; the glyph file is whole 34-byte records.
void checkMedia(const std::string& dir, CheckProblems& problems);
