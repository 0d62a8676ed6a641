// The window save stack: the pixels under every open window, in two areas
// of 65535 bytes, closed strictly last in, first out.
#pragma once
#include <cstdint>

struct WindowStack {
    int area = 0;               // area in use, 0 or 1
    uint32_t used[2] = {0, 0};  // bytes used in each area
};

WindowStack& windowStack();
void emptyWindowStack();
// True while some window has saved its background; game time stops then.
bool anyWindowSaved();

// Bytes a saved rectangle takes: 4 + 4 x rows x rowBytes.
uint32_t saveSize(int x0, int y0, int x1, int y1);
// 0 when saved; -1 when it does not fit (the window must not open).
int saveRect(int x0, int y0, int x1, int y1);
void restoreRect(int x0, int y0, int x1, int y1);
// The window-save status of the debug mode at (376, 32).
void drawWindowSaveStatus();
