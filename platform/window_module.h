// The window and the sound card (SDL, and the emulated FM chip that plays
// through it) are a module of their own beside the program,
// turfhold-window.so. The game loads it only when it opens a window, so a
// headless run never maps SDL and its libraries.
#pragma once
#include <string>

namespace fm {
struct Output;
}

namespace plat {

struct Backend;

inline constexpr char kWindowModuleFile[] = "turfhold-window.so";
// Where an installed tree keeps the module and the other private programs,
// relative to the directory above the game's bin/.
inline constexpr char kInstalledModuleDirectory[] = "lib/turfhold/";

// The directory of the running program (as /proc/self/exe names it), with
// its final slash; empty when the system does not say.
std::string programDirectory();

// What the module gives the program that loads it.
struct WindowModule {
    int version;  // kWindowModuleVersion of the build that made it
    const Backend* window;
    const fm::Output* sound;
};

// Raised whenever WindowModule, Backend or fm::Output change shape: a module
// of another build is refused instead of called.
inline constexpr int kWindowModuleVersion = 1;

// The module's one exported function, with C linkage.
inline constexpr char kWindowModuleEntry[] = "turfholdWindowModule";
using WindowModuleEntry = const WindowModule* (*)();

// Loads the module from the directory of the running program, or from
// ../lib/turfhold/ beside it in an installed tree (never from the current
// directory or a search path), once. When it is missing or unusable this prints why and how to
// run the game instead, and ends the program with status 1.
const WindowModule& loadWindowModule();

}  // namespace plat
