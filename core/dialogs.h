// Menus and message windows every screen uses.
#pragma once

// A yes/no question of count lines: 0 for yes, 1 for no or cancel.
int askYesNo(int count, const char* const* lines);
// A notice of count lines that waits for a key or a click.
void showNotice(int count, const char* const* lines);
// The keyboard and the mouse as one key code (0 none, 13 confirm, 27 cancel,
// 17 system menu, 11 up, 10 down, 8 left, 12 right, else the typed byte).
int readKey();
