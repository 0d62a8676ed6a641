// The field chooser of the odds window and the race card: text fields of
// the shared row buffer and a close button, picked with the pointer or the
// cursor keys.
#pragma once
#include <cstdint>

#include "data/list_file.h"

struct FieldRect {
    int16_t x0, y0, x1, y1;  // inclusive
};
// Up to 123 fields; field i (a text field) shows row i of the row buffer,
// field count (the last one used) is the close button.
constexpr int kMaxFields = kHitItems;
extern FieldRect fieldRects[kMaxFields];

// A text field plain (black on the face), highlighted (white on dark grey)
// or pressed (black on white); the close button raised, sunken or pressed.
void drawFieldPlain(int field, int count);
// The close button's caption, the close-box character.
void drawCloseButton(const FieldRect& r, int state);  // 0 raised, 1 sunken, 2 pressed

// Runs the chooser over fields 0..count, starting on the close button.
// Returns the field chosen: 0..count-1 a text field, count the close button
// (also for cancel).
int chooseField(int count);
