// The field chooser of the race card and the odds window: text fields, each
// a rectangle with its text in the shared row buffer, and a closing button
// after them, picked with the mouse or the cursor keys.
#pragma once
#include <cstdint>

constexpr int kMaxFields = 123;

struct FieldRect {
    int16_t x0, y0, x1, y1;  // inclusive
};

// Rectangles of fields 0 .. count - 1 (text fields, the text of field i in
// listState.rows[i]) and of field count, the closing button.
extern FieldRect fieldRects[kMaxFields];

// Sets field i's rectangle.
void setFieldRect(int i, int x0, int y0, int x1, int y1);

// The closing button's plain look: filled, a raised outer and a sunken inner
// frame, the close mark at +1, +1.
void drawCloseButton(const FieldRect& r);

// A text field drawn plain: its text at its corner in colour 0 on the face.
void drawFieldPlain(int i);

// Lets the player choose among fields 0 .. count - 1 and the closing button
// (field count). The highlight starts on the closing button; Esc or the
// right button choose it. Returns the index chosen, 0 .. count.
int chooseField(int count);
