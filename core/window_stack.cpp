#include "core/window_stack.h"

#include <cstdio>

#include "core/game_state.h"
#include "display/screen.h"
#include "display/text.h"

namespace {

// The two save areas. The capacity is 2 x 65535 bytes; each area has room
// for a few bytes more than that, so that a rectangle split across both
// (whose two halves each carry a header) never writes past its area.
constexpr uint32_t kAreaSize = 65535;
constexpr uint32_t kAreaRoom = kAreaSize + 4 * 82 + 16;
uint8_t areas[2][kAreaRoom];

uint32_t rowBytes(int x0, int x1) { return 2u * static_cast<uint32_t>((x1 - x0 + 16) / 16); }

}  // namespace

WindowStack& windowStack() {
    static WindowStack stack;
    return stack;
}

void emptyWindowStack() { windowStack() = WindowStack{}; }

bool anyWindowSaved() {
    const WindowStack& s = windowStack();
    return !(s.area == 0 && s.used[0] == 0);
}

void drawWindowSaveStatus() {
    if (game().debugMode != 'K') return;
    const WindowStack& s = windowStack();
    char text[32];
    std::snprintf(text, sizeof text, "%01u : %5u", static_cast<unsigned>(s.area),
                  static_cast<unsigned>(s.used[s.area]));
    drawText(376, 32, text, 0, 7);  // black on the window face
}

uint32_t saveSize(int x0, int y0, int x1, int y1) {
    return 4 + 4 * static_cast<uint32_t>(y1 - y0 + 1) * rowBytes(x0, x1);
}

int saveRect(int x0, int y0, int x1, int y1) {
    WindowStack& s = windowStack();
    const uint32_t size = saveSize(x0, y0, x1, y1);
    const uint32_t free = s.area == 0 ? 2 * kAreaSize - s.used[0] : kAreaSize - s.used[1];
    if (size > free) return -1;
    if (s.area == 0 && s.used[0] + size > kAreaSize - 1) {
        // Split: the upper rows that still fit stay in area 0, the rest go
        // to the start of area 1.
        const uint32_t rb = rowBytes(x0, x1);
        int rows = static_cast<int>(((kAreaSize - s.used[0]) - 4) / rb / 4);
        if (rows > 0) {
            getImage(x0, y0, x1, y0 + rows - 1, areas[0] + s.used[0]);
            s.used[0] += 4 + 4 * static_cast<uint32_t>(rows) * rb;
        }
        s.area = 1;
        getImage(x0, y0 + rows, x1, y1, areas[1]);
        s.used[1] = 4 + 4 * static_cast<uint32_t>(y1 - y0 + 1 - rows) * rb;
    } else {
        getImage(x0, y0, x1, y1, areas[s.area] + s.used[s.area]);
        s.used[s.area] += size;
    }
    drawWindowSaveStatus();
    return 0;
}

void restoreRect(int x0, int y0, int x1, int y1) {
    WindowStack& s = windowStack();
    const uint32_t size = saveSize(x0, y0, x1, y1);
    if (s.area == 1 && s.used[1] < size) {
        // The lower rows in area 1, the upper rows at the end of area 0.
        const uint32_t rb = rowBytes(x0, x1);
        int lower = static_cast<int>((s.used[1] - 4) / rb / 4);
        int upper = (y1 - y0 + 1) - lower;
        putImage(x0, y0 + upper, areas[1]);
        s.used[1] = 0;
        s.area = 0;
        if (upper > 0) {
            uint32_t part = 4 + 4 * static_cast<uint32_t>(upper) * rb;
            s.used[0] -= part;
            putImage(x0, y0, areas[0] + s.used[0]);
        }
    } else if (s.used[s.area] >= size) {
        s.used[s.area] -= size;
        putImage(x0, y0, areas[s.area] + s.used[s.area]);
        if (s.area == 1 && s.used[1] == 0) s.area = 0;
    }
    drawWindowSaveStatus();
}
