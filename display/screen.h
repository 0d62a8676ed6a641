// The logical 640 x 400 screen on the planar display: the display state,
// set-up and the drawing primitives.
#pragma once
#include <cstdint>

struct DisplayState {
    int16_t pitch = 80;
    int16_t displayRight = 639;
    int16_t displayBottom = 479;
    int16_t originColumn = 0, originRow = 40;
    uint16_t originOffset = 3200;
    int16_t clipLeft = 0, clipTop = 0, clipRight = 639, clipBottom = 479;
    uint8_t savedMode = 0;
};

DisplayState& display();

// Start-up: remembers the video mode, puts the origin at display row 40,
// switches to the 640 x 480 16-colour mode, loads the default palette.
void initDisplay();
// Shutdown: back to the mode remembered at start-up, then the text mode.
void restoreVideoMode();

void clearScreen();
