// The home screen and its menu arrive with the frame and home screens. Until
// then the home loop only lets game time pass (so the clock, the pending
// events and the scripted runs work) until the program is ended from outside:
// closing the window, a signal, or a script's quit.
#include "core/home.h"

#include "core/calendar.h"
#include "core/dialogs.h"
#include "display/mouse.h"

void runHomeLoop() {
    for (;;) {
        int key = readKey();
        const MouseState& m = getMouseState();
        idleHook(key, m.x, m.y);
    }
}
