// The home: the root of the game, from which every place is reached.
#pragma once

// The home loop; returns when the player has confirmed the end of the game.
void runHome();

// The places the home menu leads to, registered by their subsystems:
// going out (the city map) and the view-data menu.
using PlaceScreen = void (*)();
void setCityMapScreen(PlaceScreen screen);
void setViewDataScreen(PlaceScreen screen);
// What waits for the player each time the home menu comes back (the
// secretary's news), registered by the game.
void setHomeArrivalScreen(PlaceScreen screen);

// Every time the home menu comes back, what a visit opened is closed again:
// no window saved (the clock would stand still), nothing left on the work
// file, the clock neither frozen nor cut off from the idle hook, and no
// nesting of a subsystem's own (registered here with its name, a count of
// what is left and a way to let it go). In a headless run something left
// ends the program on the fatal path, naming it; in a window it is named on
// the console and let go, so that the player's game goes on.
struct HomeBalance {
    const char* what;  // Shift-JIS, for the message
    int (*left)();
    void (*letGo)();
};
void addHomeBalance(const HomeBalance& balance);
void checkBalancedAtHome();
