// The home: the root of the game, from which every place is reached.
#pragma once

// The home loop; returns when the player has confirmed the end of the game.
void runHome();

// The places the home menu leads to, registered by their subsystems:
// going out (the city map) and the view-data menu.
using PlaceScreen = void (*)();
void setCityMapScreen(PlaceScreen screen);
void setViewDataScreen(PlaceScreen screen);
