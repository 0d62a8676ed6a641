// File services: every data file of the game is opened through here, in the
// game's directory, with names matched without regard to case as on DOS.
#pragma once
#include <cstdio>
#include <string>

namespace plat {

// Turns a name the game builds into a host path: backslashes become
// directory separators, and the last component is matched without regard to
// case against the files of its directory. With forCreate, a file whose name
// differs only in case is the one used, so no second file appears.
std::string hostPath(const std::string& name);

// fopen through hostPath; modes as for fopen ("rb", "wb", "r+b", "w", ...).
FILE* openGameFile(const std::string& name, const char* mode);

// Whole-file replacement: writes to a temporary file beside the target and
// renames it over the old one. False (and the old file untouched) on failure.
bool replaceGameFile(const std::string& name, const void* bytes, size_t length);

bool removeGameFile(const std::string& name);
long gameFileSize(const std::string& name);  // -1 when it does not exist

}  // namespace plat
