#pragma once
// The home loop: the home menu until the player ends the game.
void runHomeLoop();
