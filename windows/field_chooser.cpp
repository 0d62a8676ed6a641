/*
 * Lets the player pick one of a set of text fields or the closing button that follows them. The
 * caller first fills the shared rectangles and the rows of listState, then chooseField loops: it
 * moves the highlight, reads a key or the pointer, passes the result through the idle hook and
 * stops on confirm or cancel. The choice is left drawn in its pressed look.
 */
#include "windows/field_chooser.h"

#include "core/menu.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "display/text.h"
#include "records/list_file.h"
#include "windows/list_window.h"

FieldRect fieldRects[kMaxFields];

namespace {

const char* fieldText(int i) {
    // The last byte is overwritten with a terminator, so a row filled to the end cannot run on
    // into the next one.
    if (i < 0 || i >= kListRows) return "";
    listState.rows[i][kListRowBytes - 1] = '\0';
    return listState.rows[i];
}

void drawFieldText(int i, int fg, int bg) {
    const FieldRect& r = fieldRects[i];
    drawText(r.x0, r.y0, fieldText(i), fg, bg);
}

void drawCloseButtonSunken(const FieldRect& r, bool pressed) {
    fillBox(r.x0, r.y0, r.x1, r.y1, kFace);
    drawFrame(true, r.x0, r.y0, r.x1, r.y1);
    drawFrame(true, r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1);
    const int shift = pressed ? 2 : 1;
    drawText(r.x0 + shift, r.y0 + shift, kLabelCloseBox, kBlack, -1);
}

void drawPlain(int i, int count) {
    // Index -1 does occur: with no text fields chooseField starts with shown at -1, and nothing is
    // to be redrawn then.
    if (i < 0 || i > count) return;
    if (i == count) {
        drawCloseButton(fieldRects[i]);
    } else {
        drawFieldText(i, kBlack, kFace);
    }
}

void drawHighlighted(int i, int count) {
    if (i == count) {
        drawCloseButtonSunken(fieldRects[i], false);
    } else {
        drawFieldText(i, kWhite, kDarkFrame);
    }
}

int fieldAtPoint(int x, int y, int count) {
    for (int i = 0; i <= count; ++i) {
        const FieldRect& r = fieldRects[i];
        if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1) return i;
    }
    return -1;
}

}  // namespace

void setFieldRect(int i, int x0, int y0, int x1, int y1) {
    if (i < 0 || i >= kMaxFields) return;
    fieldRects[i] = FieldRect{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1),
                              static_cast<int16_t>(y1)};
}

void drawCloseButton(const FieldRect& r) {
    fillBox(r.x0, r.y0, r.x1, r.y1, kFace);
    drawFrame(false, r.x0, r.y0, r.x1, r.y1);
    drawFrame(true, r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1);
    drawText(r.x0 + 1, r.y0 + 1, kLabelCloseBox, kBlack, -1);
}

void drawFieldPlain(int i) { drawFieldText(i, kBlack, kFace); }

int chooseField(int count) {
    if (count < 0) count = 0;
    // The closing button needs a rectangle too, so at most 122 text fields fit beside it.
    if (count >= kMaxFields) count = kMaxFields - 1;
    showMouse();
    // The two differ on purpose, so that the first pass draws the highlight.
    int current = count, shown = count - 1;
    bool fromKey = false;
    int key = kKeyNone;
    for (;;) {
        if (current != shown) {
            hideMouse();
            drawPlain(shown, count);
            drawHighlighted(current, count);
            // The pointer follows a key move to the field's inclusive corner; left behind on
            // another field, it would pull the highlight back on the next pass without a key.
            if (fromKey) setMousePosition(fieldRects[current].x1, fieldRects[current].y1);
            showMouse();
            shown = current;
        }
        fromKey = false;
        key = readKey();
        const MouseState& m = getMouseState();
        if (key == kKeyNone) {
            // Off all fields the highlight stays, so a click there confirms the field highlighted
            // last.
            const int under = fieldAtPoint(m.x, m.y, count);
            if (under >= 0) current = under;
            if (m.right) {
                key = kKeyCancel;
            } else if (m.left) {
                key = kKeyConfirm;
            }
        }
        key = runIdleHook(key, m.x, m.y);
        if (key == kKeyDown) {
            current = current >= count ? 0 : current + 1;
            fromKey = true;
        } else if (key == kKeyUp) {
            current = current <= 0 ? count : current - 1;
            fromKey = true;
        }
        if (key == kKeyConfirm || key == kKeyCancel) break;
    }
    if (key == kKeyCancel) current = count;
    hideMouse();
    // A click can choose a field in the same pass that reached it, before the highlight was moved;
    // the old one is cleared here.
    if (shown != current) drawPlain(shown, count);
    if (current == count) {
        drawCloseButtonSunken(fieldRects[current], true);
    } else {
        drawFieldText(current, kBlack, kWhite);
    }
    showMouse();
    waitButtonsUp();
    return current;
}
