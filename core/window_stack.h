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
