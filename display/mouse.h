// Mouse and keyboard over the platform's mouse driver and keyboard service.
#pragma once
#include <cstdint>

struct MouseState {
    int16_t left = 0;      // -1 while pressed
    int16_t right = 0;     // -1 while pressed
    int16_t x = 0, y = 0;  // logical: display position minus the origin
};

int resetMouse();  // returns the number of buttons, 0 without a mouse
void showMouse();
void hideMouse();
const MouseState& getMouseState();
void setMousePosition(int x, int y);
int pollKey();  // -1 when no key is waiting
bool mouseVisible();
