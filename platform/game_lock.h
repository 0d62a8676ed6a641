// One game per directory: a running game holds an advisory lock on the lock
// file of its directory for the whole run. The kernel lets go of it when
// the process ends, however it ends, so a game that was killed never keeps
// the next one out.
#pragma once
#include <string>

namespace plat {

constexpr const char* kGameLockFile = "TURFHOLD.LCK";

enum class GameLock {
    Held,        // this run holds the directory
    InUse,       // another running game holds it
    Unavailable  // no lock file can be opened here (the directory is not writable)
};

// Takes the lock of the current directory, making its lock file when it is
// absent, and keeps it until the process ends.
GameLock lockGameDirectory();

// Lets go of the lock this run holds (a game that moves to a new directory
// takes that one's lock next).
void releaseGameDirectory();

// Whether a game holds the current directory now, without making anything
// there or keeping the lock: for a tool that would change the directory.
bool gameDirectoryInUse();

// The current directory's absolute name, for messages ("." when unknown).
std::string currentDirectoryName();

}  // namespace plat
