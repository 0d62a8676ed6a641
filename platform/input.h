// The keyboard service and mouse driver stand-ins.
#pragma once
#include <cstdint>

namespace plat {

// Removes one byte from the keyboard buffer without waiting; -1 when empty.
// Extended keys arrive as 0 followed by their scan code (Home 71, Up 72,
// Left 75, Right 77, Down 80). Every call is one poll of the game.
int pollKeyByte();

// True while a byte waits in the keyboard buffer; not a poll (a script's
// next key is not asked for).
bool keyWaiting();

struct PointerState {
    int x = 0, y = 0;  // display pixels, 0..639, 0..479
    bool left = false, right = false;
};

bool mouseAvailable();
PointerState readPointer();
void movePointer(int x, int y);  // display pixels
// The pointer is drawn over the presented picture, never into display memory.
void setPointerShown(bool shown);

}  // namespace plat
