/*
 * Runs a modal choice over text fields and a close button that sits at index count. The caller
 * fills fieldRects and the row buffer first; the loop then redraws on a change, reads a key, lets
 * the pointer stand in when there is none, and acts on the result. It ends only on confirm or
 * cancel, with the chosen field drawn pressed.
 */
#include "data/choose_field.h"

#include "core/menu.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "display/text.h"

FieldRect fieldRects[kMaxFields];

namespace {

constexpr char kCloseCaption[] = "\xF0\x7C";

bool inside(const FieldRect& r, int x, int y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

void drawTextField(int field, int fg, int bg) {
    const FieldRect& r = fieldRects[field];
    drawText(r.x0, r.y0, listState.rows[field], fg, bg);
}

void drawField(int field, int count, int state) {  // 0 plain, 1 highlighted, 2 pressed
    hideMouse();
    if (field == count) drawCloseButton(fieldRects[field], state);
    else if (state == 0) drawTextField(field, kBlack, kFace);
    else if (state == 1) drawTextField(field, kWhite, kDarkFrame);
    else drawTextField(field, kBlack, kWhite);
    showMouse();
}

}  // namespace

void drawCloseButton(const FieldRect& r, int state) {
    fillBox(r.x0, r.y0, r.x1, r.y1, kFace);
    if (state == 0) {
        drawFrame(false, r.x0, r.y0, r.x1, r.y1);
        drawFrame(true, r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1);
    } else {
        drawFrame(true, r.x0, r.y0, r.x1, r.y1);
    }
    // The pressed caption moves one dot right and down, along with the sunken frame.
    const int shift = state == 2 ? 1 : 0;
    drawText(r.x0 + 1 + shift, r.y0 + 1 + shift, kCloseCaption, kBlack, -1);
}

void drawFieldPlain(int field, int count) { drawField(field, count, 0); }

int chooseField(int count) {
    if (count < 0) count = 0;
    // The close button uses index count itself, so count may be at most the last index of
    // fieldRects.
    if (count > kMaxFields - 1) count = kMaxFields - 1;
    showMouse();
    int current = count;
    int shown = count > 0 ? count - 1 : -1;  // the first pass draws it plain
    bool keyMoved = false;
    for (;;) {
        if (current != shown) {
            if (shown >= 0) drawField(shown, count, 0);
            drawField(current, count, 1);
            shown = current;
            // The pointer follows the cursor keys; left on another field, it would pull the choice
            // back there at the next pass without a key. The corner x1, y1 still counts as inside.
            if (keyMoved) setMousePosition(fieldRects[current].x1, fieldRects[current].y1);
        }
        keyMoved = false;
        int key = readKey();
        const MouseState& m = getMouseState();
        if (key == kKeyNone) {
            for (int f = 0; f <= count; ++f)
                if (inside(fieldRects[f], m.x, m.y)) {
                    current = f;
                    break;
                }
            if (m.right) key = kKeyCancel;
            else if (m.left) key = kKeyConfirm;
        }
        // The hook sees mouse buttons already turned into keys, and the key it returns is the one
        // acted on.
        key = runIdleHook(key, m.x, m.y);
        if (key == kKeyDown) {
            current = current >= count ? 0 : current + 1;
            keyMoved = true;
        } else if (key == kKeyUp) {
            current = current <= 0 ? count : current - 1;
            keyMoved = true;
        } else if (key == kKeyConfirm || key == kKeyCancel) {
            const int chosen = key == kKeyConfirm ? current : count;
            // The highlight can be elsewhere: cancel picks the close button from any field, and a
            // click can land on a field the pointer reached in this same pass.
            if (chosen != shown) drawField(shown, count, 0);
            drawField(chosen, count, 2);
            waitButtonsUp();
            return chosen;
        }
    }
}
