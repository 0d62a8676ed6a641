// The owner's notebook: the screens the function keys lead to, registered
// by the game at start-up.
#pragma once

// F1: the keys of the game and of the notebook, and what the player can do
// where he stands, in a window over the screen.
void showHelp();
