// The numeric keypad: a stake in hundreds of yen, or the clock's slowness.
#pragma once

// Type 0: a stake in hundreds of yen (5 digits); type 2: the clock slowness
// (2 digits). Returns the number entered, -1.0 when cancelled.
double enterNumber(int x, int y, int type);
// The keypad's title lines, which callers may partly rewrite before a call
// (Shift-JIS, fixed length): line 0 or 1 of type 0 or 2.
char* keypadTitle(int type, int line);
