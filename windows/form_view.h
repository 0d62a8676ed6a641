// The scrolling record viewer of the record screens: the rows of a filled
// form in a framed text panel with a close box and a scroll bar.
#pragma once

// Shows rows 0 .. visible - 1 of the filled form and lets the player scroll
// through total rows until the close box. The caller restores the screen.
void showForm(const char* title, int x, int y, int visible, int total);
