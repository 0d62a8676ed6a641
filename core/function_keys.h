// The function keys F1 to F10: each may lead to one screen of the owner's
// notebook, registered from above. A function key arrives from the keyboard
// as byte 0 and its scan code (59 for F1 up to 68 for F10); readKey hands it
// here and gives the screen below no key for it.
#pragma once

constexpr int kFunctionKeyCount = 10;
constexpr int kFirstFunctionScanCode = 59;

// The key code with which readKey leaves the home menu so that the screen of
// a function key runs at the home's own level (never a typed byte).
constexpr int kKeyLeaveForScreen = 256;

// Where a key's screen may open:
//   Anywhere: a window over whatever is on the screen, saved and put back
//             (it opens wherever readKey is polled, unless another function
//             key's screen is open or its window cannot be saved);
//   AtHome:   a screen of its own, only from the home menu itself (not from
//             a dialog or a pending event's work running over it).
enum class FunctionKeyReach { Anywhere, AtHome };
using FunctionKeyScreen = void (*)();

// number 1..10; a second registration replaces the first. label: what the
// key does, in Shift-JIS, as the help lists it (nullptr: not listed).
void setFunctionKeyScreen(int number, FunctionKeyReach reach, FunctionKeyScreen screen, const char* label = nullptr);
// The label of a registered key, nullptr when none; its reach.
const char* functionKeyLabel(int number);
FunctionKeyReach functionKeyReach(int number);
void clearFunctionKeyScreens();

// readKey's part: the scan code that followed a zero byte, 59..68. Runs an
// Anywhere screen at once, notes an AtHome one for the home; returns the key
// readKey gives its caller: kKeyNone, or kKeyLeaveForScreen at the home menu.
int functionKeyPressed(int scanCode);

// True while the screen of a function key is open.
bool functionKeyScreenOpen();
// The function key (1..10) that readKey swallowed while a screen was open or
// where none could open, 0 when none since the last call; a screen that is
// closed by any key asks for it beside readKey.
int takeSwallowedFunctionKey();

// The home marks the time its own menu polls the keyboard (outside the
// idle hook's work); runSelection tells when the idle hook runs.
void setHomeMenuPolling(bool polling);
void enterIdleHookWork();
void leaveIdleHookWork();

// The AtHome screen that left the home menu, 0 when none; taking it forgets it.
int takeHomeFunctionKey();
// Runs the key's screen (the home calls it with the number it took).
void runFunctionKeyScreen(int number);
