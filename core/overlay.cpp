/*
 * Draws a framed box with an 8-pixel drop shadow over the current screen and puts the covered
 * pixels back on closing. openOverlay saves the background before drawing, and closeOverlay hands
 * the same clipped rectangle to restoreRect. The save area is a stack, so windows opened later
 * must be closed first. showOverlayText runs the whole cycle of opening, drawing rows, waiting and
 * closing.
 */
#include "core/overlay.h"

#include <algorithm>
#include <cstring>

#include "core/function_keys.h"
#include "core/menu.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "display/text.h"
#include "platform/clock.h"

bool openOverlay(Overlay& o, int x0, int y0, int x1, int y1, const char* title) {
    o.x0 = x0;
    o.y0 = y0;
    o.x1 = x1;
    o.y1 = y1;
    o.open = false;
    // Box and shadow are saved together, clipped to the 640 x 400 screen. open stays false on
    // failure, which makes a later closeOverlay do nothing.
    if (saveRect(x0, y0, std::min(x1 + 8, 639), std::min(y1 + 8, 399)) != 0) return false;
    o.open = true;
    hideMouse();
    drawBackground(2, x0, y0, x1, y1);
    drawFrame(false, x0, y0, x1, y1);
    if (x1 + 1 <= 639) drawShadow(x1 + 1, y0 + 8, std::min(x1 + 8, 639), std::min(y1 + 8, 399));
    if (y1 + 1 <= 399) drawShadow(x0 + 8, y1 + 1, std::min(x1 + 8, 639), std::min(y1 + 8, 399));
    if (title) {
        drawText(x0 + 9, y0 + 5, title, kBlack, -1);
        drawText(x0 + 8, y0 + 4, title, kWhite, -1);
    }
    drawFrame(true, x0 + 4, y0 + 22, x1 - 4, y1 - 4);
    showMouse();
    return true;
}

void drawOverlayRow(const Overlay& o, int row, int column, const char* text, bool marked) {
    const int x = o.x0 + 8 + 8 * column;
    const int y = o.y0 + kOverlayTop + kOverlayRowHeight * row;
    hideMouse();
    if (marked) {
        // The bar runs from y - 1 to y + 16, 18 pixels like the row height, so neighbouring bars
        // meet without overlapping. Its right end stops inside the sunken frame at x1 - 4.
        fillBox(x - 2, y - 1, std::min(x + 8 * static_cast<int>(std::strlen(text)) + 1, o.x1 - 5), y + 16, kFace);
        drawText(x + 1, y + 1, text, kBlack, -1);
        drawText(x, y, text, kWhite, -1);
    } else {
        drawText(x + 1, y + 1, text, kWhite, -1);
        drawText(x, y, text, kBlack, -1);
    }
    showMouse();
}

void closeOverlay(Overlay& o) {
    if (!o.open) return;
    hideMouse();
    restoreRect(o.x0, o.y0, std::min(o.x1 + 8, 639), std::min(o.y1 + 8, 399));
    showMouse();
    o.open = false;
}

int waitOverlayKey(int timeoutSeconds) {
    waitButtonsUpAndKeysEmpty();
    // Drops a function key left from before the wait, which would otherwise close the window at
    // once.
    takeSwallowedFunctionKey();
    const uint32_t start = plat::systemSeconds();
    for (;;) {
        // Unsigned subtraction keeps the elapsed time right even if the counter wraps; 0 or less
        // waits without limit.
        if (timeoutSeconds > 0 && plat::systemSeconds() - start > static_cast<uint32_t>(timeoutSeconds))
            return kKeyCancel;
        int key = readKey();
        if (key != kKeyNone) return key;
        if (takeSwallowedFunctionKey() != 0) return kKeyCancel;
        const MouseState& m = getMouseState();
        if (m.left || m.right) {
            key = m.left ? kKeyConfirm : kKeyCancel;
            waitButtonsUp();
            return key;
        }
    }
}

int showOverlayText(const char* title, int count, const char* const* rows) {
    int width = title ? static_cast<int>(std::strlen(title)) : 0;
    for (int i = 0; i < count; ++i) width = std::max(width, static_cast<int>(std::strlen(rows[i])));
    const int w = std::min(8 * width + 16, 624);
    const int h = std::min(kOverlayTop + kOverlayRowHeight * count + 6, 384);
    // Rounds the left edge down to a multiple of 8: 31 characters give w = 264, and 188 becomes
    // 184.
    const int x0 = (640 - w) / 2 & ~7, y0 = (400 - h) / 2;
    Overlay o;
    if (!openOverlay(o, x0, y0, x0 + w, y0 + h, title)) return -1;
    // At the height limit of 384 this gives (384 - 26 - 6) / 18 = 19 rows; further rows are not
    // drawn.
    const int fit = (h - kOverlayTop - 6) / kOverlayRowHeight;
    for (int i = 0; i < count && i < fit; ++i) drawOverlayRow(o, i, 0, rows[i], false);
    const int key = waitOverlayKey();
    closeOverlay(o);
    return key;
}
