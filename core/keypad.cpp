/*
 * Shows a numeric keypad in a window and returns the number entered by mouse or keyboard. A key
 * table gives each button its place, label and code, and a type table gives the title, unit and
 * digit count. Both kinds of input are reduced to an index in the key table, so a single branch on
 * the code edits the entry. The screen under the window is saved first and restored when the loop
 * ends.
 */
#include "core/keypad.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/menu.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "display/text.h"
#include "platform/input.h"
#include "platform/sj_literal.h"

namespace {

// Coordinates are relative to the keypad's top left corner; code is the keyboard value that
// presses the same button.
struct KeypadKey {
    int x0, x1, y0, y1;
    const char* label;
    int code;
};

const KeypadKey* keypadKeys() {
    static const KeypadKey keys[14] = {
        {8, 28, 32, 52, "７"_sj, '7'},    {28, 48, 32, 52, "８"_sj, '8'}, {48, 68, 32, 52, "９"_sj, '9'},
        {68, 88, 32, 52, "→"_sj, 8},      {8, 28, 52, 72, "４"_sj, '4'},  {28, 48, 52, 72, "５"_sj, '5'},
        {48, 68, 52, 72, "６"_sj, '6'},   {68, 88, 52, 72, "Ｃ"_sj, 26},  {8, 28, 72, 92, "１"_sj, '1'},
        {28, 48, 72, 92, "２"_sj, '2'},   {48, 68, 72, 92, "３"_sj, '3'}, {8, 28, 92, 112, "０"_sj, '0'},
        {28, 68, 92, 112, "ＯＫ"_sj, 13}, {68, 88, 92, 112, "×"_sj, 27},
    };
    return keys;
}

struct KeypadType {
    char line[2][40];
    const char* unit;
    int digits;
};

// Filled on the first call. Entry 1 stays empty: both users map type 0 to entry 0 and any other
// type to entry 2.
KeypadType* keypadTypes() {
    static KeypadType types[3];
    static bool ready = false;
    if (!ready) {
        ready = true;
        std::snprintf(types[0].line[0], 40, "%s", "いくら掛けますか？  "_sj);
        std::snprintf(types[0].line[1], 40, "%s", "最高99999百円       "_sj);
        types[0].unit = "百"_sj;
        types[0].digits = 5;
        std::snprintf(types[2].line[0], 40, "%s", "ｳｪｲﾄ数は？   現在40 "_sj);
        std::snprintf(types[2].line[1], 40, "%s", "             最高99 "_sj);
        types[2].unit = "  ";
        types[2].digits = 2;
    }
    return types;
}

}  // namespace

// The text is writable and static, so a title changed through this pointer is what enterNumber
// draws from then on. A line holds 39 bytes and its NUL.
char* keypadTitle(int type, int line) { return keypadTypes()[type == 0 ? 0 : 2].line[line & 1]; }

// Gives -1.0 when cancelled or when the window cannot be opened, so 0 remains a valid entry.
double enterNumber(int x, int y, int type) {
    const WindowStack& s = windowStack();
    if (s.area == 1 && s.used[1] > 50633) return -1.0;
    // The rectangle covers the shadows too: the title's reaches x + 175 and the keypad's y + 168.
    // Drawing beyond it would stay on the screen after closing.
    if (saveRect(x, y, x + 175, y + 168) != 0) return -1.0;
    const KeypadType& t = keypadTypes()[type == 0 ? 0 : 2];
    const int px = x + 27, py = y + 40;
    hideMouse();
    drawBackground(2, x, y, x + 167, y + 39);
    drawFrame(false, x, y, x + 167, y + 39);
    drawShadow(x + 168, y + 8, x + 175, y + 47);
    drawText(x + 4, y + 4, t.line[0], kWhite, -1);
    drawText(x + 3, y + 3, t.line[0], kBlack, -1);
    drawText(x + 4, y + 21, t.line[1], kWhite, -1);
    drawText(x + 3, y + 20, t.line[1], kBlack, -1);
    drawBackground(2, px, py, px + 96, py + 120);
    drawFrame(false, px, py, px + 96, py + 120);
    drawShadow(px + 97, py + 8, px + 104, py + 128);
    drawShadow(px + 8, py + 121, px + 104, py + 128);
    // Eight pixels a digit: with 5 digits the inside runs from px + 8 to px + 47.
    const int fieldRight = px + 8 * t.digits + 8;
    drawFrame(true, px + 7, py + 7, fieldRight, py + 24);
    fillBox(px + 8, py + 8, fieldRight - 1, py + 23, kFace);
    drawText(px + 8 * t.digits + 14, py + 7, t.unit, kBlack, -1);
    drawFrame(true, px + 7, py + 31, px + 89, py + 113);

    const KeypadKey* keys = keypadKeys();
    ItemRect rects[14];
    for (int i = 0; i < 14; ++i) {
        rects[i] = ItemRect{static_cast<int16_t>(px + keys[i].x0), static_cast<int16_t>(py + keys[i].y0),
                            static_cast<int16_t>(px + keys[i].x1), static_cast<int16_t>(py + keys[i].y1)};
        drawItemPlain(rects[i], keys[i].label, 1, true);
    }

    char entry[8];
    std::memset(entry, ' ', sizeof entry);
    // The digit count must stay below 8 for the NUL to fit.
    entry[t.digits] = '\0';
    int entered = 0;
    auto showEntry = [&] {
        hideMouse();
        drawText(px + 8, py + 8, entry, kBlack, kFace);
        showMouse();
    };
    showEntry();

    int highlighted = -1;
    double result = -1.0;
    // Keeps the press that opened the keypad from counting as its first input.
    waitButtonsUpAndKeysEmpty();
    for (;;) {
        showMouse();
        int key = readKey();
        const MouseState& m = getMouseState();
        int over = -1;
        for (int i = 0; i < 14; ++i)
            if (insideItem(rects[i], m.x, m.y)) over = i;
        // Keys are redrawn only when the pointer moves onto or off one.
        if (over != highlighted) {
            hideMouse();
            if (highlighted >= 0) drawItemPlain(rects[highlighted], keys[highlighted].label, 1, false);
            if (over >= 0) drawItemHighlighted(rects[over], keys[over].label);
            highlighted = over;
            showMouse();
        }
        int active = -1;
        bool byMouse = false;
        if (key != kKeyNone) {
            // The right arrow key works as the "→" button, which deletes the last digit.
            int code = key == kKeyRight ? 8 : key;
            for (int i = 0; i < 14; ++i)
                if (keys[i].code == code) active = i;
        } else if (m.left && over >= 0) {
            active = over;
            byMouse = true;
        } else if (m.right) {
            // Index 13 is the "×" button, so a right click cancels from anywhere.
            active = 13;
            byMouse = true;
        }
        if (active < 0) continue;

        hideMouse();
        drawItemPressed(rects[active], keys[active].label);
        // A key pressed from the keyboard draws the pointer to its lower right corner.
        if (!byMouse) setMousePosition(rects[active].x1 - 2, rects[active].y1 - 2);
        showMouse();
        // Without this wait a held button would enter its digit on every pass. Keys typed
        // meanwhile are then thrown away.
        if (byMouse) waitButtonsUp();
        while (plat::keyWaiting()) pollKey();
        hideMouse();
        drawItemPlain(rects[active], keys[active].label, 1, false);
        // The key was just drawn plain, so the next pass highlights it again if the pointer is
        // still on it.
        highlighted = -1;
        showMouse();

        const int code = keys[active].code;
        if (code >= '0' && code <= '9') {
            if (entered < t.digits) {
                // Digits enter from the right: "  123" and a 4 become " 1234". Once the field is
                // full, further digits are ignored.
                std::memmove(entry, entry + 1, static_cast<size_t>(t.digits - 1));
                entry[t.digits - 1] = static_cast<char>(code);
                ++entered;
                showEntry();
            }
        } else if (code == 8) {
            if (entered > 0) {
                // The reverse shift: " 1234" becomes "  123". The NUL behind the digits is not
                // moved.
                std::memmove(entry + 1, entry, static_cast<size_t>(t.digits - 1));
                entry[0] = ' ';
                --entered;
                showEntry();
            }
        } else if (code == 26) {
            std::memset(entry, ' ', static_cast<size_t>(t.digits));
            entered = 0;
            showEntry();
        } else if (code == 13) {
            // atof skips the leading blanks, so "  123" gives 123 and an empty field 0.
            result = std::atof(entry);
            break;
        } else if (code == 27) {
            result = -1.0;
            break;
        }
    }
    hideMouse();
    restoreRect(x, y, x + 175, y + 168);
    showMouse();
    return result;
}
