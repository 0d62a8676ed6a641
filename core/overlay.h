// The notebook's window: a box of the game's own style (the diagonal
// background, a raised frame, a drop shadow and a title in white over black)
// over whatever is on the screen, saved on the window save stack with its
// shadow and put back when it closes.
#pragma once

struct Overlay {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box, shadow not included
    bool open = false;
};

// Rows of text inside the box: row 0 sits under the title.
constexpr int kOverlayRowHeight = 18;
constexpr int kOverlayTop = 26;

// Opens the box over (x0, y0)-(x1, y1); false, with nothing drawn, when its
// pixels cannot be saved (the window must not open then).
bool openOverlay(Overlay& o, int x0, int y0, int x1, int y1, const char* title);
// A text row: black over white, or marked (white over black on the face
// colour's bar) for the player's own.
void drawOverlayRow(const Overlay& o, int row, int column, const char* text, bool marked);
void closeOverlay(Overlay& o);
// Waits for any key (a function key too) or a click: 13 for the left button,
// 27 for the right, else the key; with a time-out in seconds, 27 once it
// has passed.
int waitOverlayKey(int timeoutSeconds = 0);
// A whole window of text rows, sized to them and centred, closed by any key
// or click; returns that key, or -1 when it could not open.
int showOverlayText(const char* title, int count, const char* const* rows);
