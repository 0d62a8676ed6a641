#include "windows/form_view.h"

#include <cstring>

#include "core/game_state.h"
#include "core/menu.h"
#include "core/speaker.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "display/text.h"
#include "records/list_file.h"
#include "windows/list_window.h"

namespace {

constexpr int kFormRowHeight = 16;

// The erasing strip: 8 rows of the text panel; the panel of the widest row
// (84 bytes, 672 pixels) fits.
uint8_t strip[4 + 8 * 48 * 8];

void drawFormRows(int x, int y, int visible, int top) {
    for (int i = 0; i < visible; ++i) drawText(x + 8, y + 26 + kFormRowHeight * i, listRowText(top + i), kWhite, -1);
}

}  // namespace

void showForm(const char* title, int x, int y, int visible, int total) {
    if (total > kListRows) total = kListRows;
    if (visible > total) visible = total;
    if (visible < 0) visible = 0;
    const int width = static_cast<int>(::strnlen(listState.rows[0], kListRowBytes - 1));
    const int right = x + 8 * width + 40, bottom = y + kFormRowHeight * visible + 35;
    const int panelBottom = y + kFormRowHeight * visible + 27;
    const int maxTop = total - visible < 0 ? 0 : total - visible;

    hideMouse();
    drawBackground(0, x, y, right, bottom);
    drawFrame(false, x, y, right, bottom);
    // The text panel in the colours of the place the player is at.
    SpeakerColours colours = speakerColours(game().currentPlace);
    fillGradient(x + 8, y + 24, right - 32, panelBottom, colours.a, colours.b, 1);
    // The strip under the first text line: the panel's pattern repeats every
    // 8 rows, so the strip put at any line's top and 8 rows lower erases it.
    const bool stripFits =
        imageSize(x + 8, y + 26, right - 32, y + 33) <= static_cast<long>(sizeof strip) && right - 32 >= x + 8;
    if (stripFits) getImage(x + 8, y + 26, right - 32, y + 33, strip);
    drawFrame(true, x + 7, y + 23, right - 31, panelBottom + 1);
    const int shadowRight = right + 8 > 639 ? 639 : right + 8;
    drawShadow(right + 1, y + 8, shadowRight, bottom + 8);
    drawShadow(x + 8, bottom + 1, shadowRight, bottom + 8);
    drawWindowTitle(title, x, right, y + 4);
    drawFormRows(x, y, visible, 0);
    placeCloseBox(x, y);
    drawScrollBar(right - 25, y + 23, panelBottom + 1, visible, total);
    placeThumb(0, maxTop);
    showMouse();

    scrollUntilClosed(visible, maxTop, [&](int top) {
        if (stripFits) {
            for (int i = 0; i < visible; ++i) {
                const int ly = y + 26 + kFormRowHeight * i;
                putImage(x + 8, ly, strip);
                putImage(x + 8, ly + 8, strip);
            }
        }
        drawFormRows(x, y, visible, top);
    });
}
