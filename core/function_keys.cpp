/*
 * Turns function-key scan codes into screens through a table indexed by key number minus one. A
 * press runs its screen inside the keyboard poll, waits as a parked number until the home takes
 * it, or is recorded as swallowed. The flags shared here keep a second screen from opening over
 * the first and tell whether the home menu itself is polling.
 */
#include "core/function_keys.h"

#include "core/window_stack.h"
#include "core/work_file.h"

namespace {

struct Entry {
    FunctionKeyReach reach = FunctionKeyReach::Anywhere;
    FunctionKeyScreen screen = nullptr;
    const char* label = nullptr;
};

Entry entries[kFunctionKeyCount];
bool screenOpen = false;
bool homeMenuPolling = false;
int idleWorkDepth = 0;
int pendingHome = 0;
// Holds the latest swallowed key; a newer one overwrites it.
int swallowed = 0;

// The home menu is on the screen with nothing over it.
bool atHomeMenu() { return homeMenuPolling && idleWorkDepth == 0 && !anyWindowSaved() && workOffset() == 0; }

}  // namespace

void setFunctionKeyScreen(int number, FunctionKeyReach reach, FunctionKeyScreen screen, const char* label) {
    if (number < 1 || number > kFunctionKeyCount) return;
    entries[number - 1] = Entry{reach, screen, label};
}

const char* functionKeyLabel(int number) {
    if (number < 1 || number > kFunctionKeyCount || !entries[number - 1].screen) return nullptr;
    return entries[number - 1].label;
}

FunctionKeyReach functionKeyReach(int number) {
    if (number < 1 || number > kFunctionKeyCount) return FunctionKeyReach::Anywhere;
    return entries[number - 1].reach;
}

void clearFunctionKeyScreens() {
    for (Entry& e : entries) e = Entry{};
    pendingHome = 0;
    swallowed = 0;
}

int functionKeyPressed(int scanCode) {
    // Scan code 59 gives 1 and 68 gives 10; anything outside leaves the swallowed key untouched.
    const int number = scanCode - kFirstFunctionScanCode + 1;
    if (number < 1 || number > kFunctionKeyCount) return 0;
    const Entry& e = entries[number - 1];
    if (screenOpen || !e.screen) {
        swallowed = number;
        return 0;
    }
    if (e.reach == FunctionKeyReach::AtHome) {
        // A second AtHome key is swallowed while one is parked, so the first number survives until
        // it is taken.
        if (!atHomeMenu() || pendingHome != 0) {
            swallowed = number;
            return 0;
        }
        pendingHome = number;
        return kKeyLeaveForScreen;
    }
    runFunctionKeyScreen(number);
    return 0;
}

bool functionKeyScreenOpen() { return screenOpen; }

int takeSwallowedFunctionKey() {
    const int n = swallowed;
    swallowed = 0;
    return n;
}

void setHomeMenuPolling(bool polling) { homeMenuPolling = polling; }
void enterIdleHookWork() { ++idleWorkDepth; }
void leaveIdleHookWork() {
    // An unmatched leave must not drive the depth negative, or atHomeMenu would stay false.
    if (idleWorkDepth > 0) --idleWorkDepth;
}

int takeHomeFunctionKey() {
    const int n = pendingHome;
    pendingHome = 0;
    return n;
}

void runFunctionKeyScreen(int number) {
    if (number < 1 || number > kFunctionKeyCount || screenOpen) return;
    FunctionKeyScreen screen = entries[number - 1].screen;
    if (!screen) return;
    screenOpen = true;
    // Saved rather than set to true afterwards, because an Anywhere screen can also open when the
    // home menu is not polling.
    const bool polling = homeMenuPolling;
    homeMenuPolling = false;
    swallowed = 0;
    screen();
    // Keys pressed inside the screen are dropped, so the code below does not act on them.
    swallowed = 0;
    homeMenuPolling = polling;
    screenOpen = false;
}
