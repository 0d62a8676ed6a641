/*
 * Draws and runs the game's menus, questions, notices and wait windows, and turns keyboard bytes
 * into key codes. runMenu and askYesNo lay out item rectangles and pass them to runSelectionFrom,
 * the loop that merges keys, mouse and hooks into one chosen index. Message boxes save the screen
 * beneath them, shadow included, and must restore exactly the same rectangle. Waiting loops first
 * let held buttons go, so that one click is not taken twice. In live mode the refresh hooks take
 * the place of the idle hook.
 */
#include "core/menu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/calendar.h"
#include "core/function_keys.h"
#include "core/game_state.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "display/text.h"
#include "platform/clock.h"
#include "platform/exit.h"
#include "platform/input.h"
#include "platform/sj_literal.h"

namespace {

// Eight pixels a byte: a double-byte Shift-JIS character counts twice and so gets 16. Boxes and
// menus measure only their first text, so the others should be no longer.
int textWidth(const char* text) { return 8 * static_cast<int>(std::strlen(text)); }

// ---- the hooks of the waiting loops ----

IdleHook idle = nullptr;
TypedByteFilter typedFilter = nullptr;

// The back colour goes first, one pixel down and right, so that the front text lies over it.
void drawItemText(const ItemRect& r, const char* text, int front, int back) {
    drawText(r.x0 + 3, r.y0 + 3, text, back, -1);
    drawText(r.x0 + 2, r.y0 + 2, text, front, -1);
}

}  // namespace

// ---- drawing of items ----

void drawItemPlain(const ItemRect& r, const char* text, int style, bool fill) {
    if (style == 0) drawFrame(true, r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1);
    drawBox(r.x0, r.y0, r.x1, r.y1, kBlack);
    drawFrame(false, r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1);
    // Without fill only the border and text are redrawn, which is enough to undo a highlight.
    // Style 2 is never filled, so the menu's gradient stays visible behind its items.
    if (fill && style != 2) fillBox(r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y1 - 2, kFace);
    drawItemText(r, text, kBlack, kFace);
}

// Changes only the outer border and the text's back colour, at the same positions drawItemPlain
// uses, so a plain redraw without fill covers it completely.
void drawItemHighlighted(const ItemRect& r, const char* text) {
    drawFrame(false, r.x0, r.y0, r.x1, r.y1);
    drawItemText(r, text, kBlack, kWhite);
}

void drawItemPressed(const ItemRect& r, const char* text) {
    drawBox(r.x0, r.y0, r.x1, r.y1, kBlack);
    drawFrame(true, r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1);
    drawText(r.x0 + 3, r.y0 + 3, text, kBlack, -1);
    drawText(r.x0 + 2, r.y0 + 2, text, kWhite, -1);
}

// All four edges count as inside, so touching menu items share a row of pixels.
bool insideItem(const ItemRect& r, int x, int y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

namespace {

// ---- the off-track live mode ----

LiveRefresh liveRefresh = nullptr;
LiveClose liveClose = nullptr;

bool liveMode() { return game().timeoutSeconds == 6; }
bool beforeRacesEnd() { return compareClock("1730") < 0; }

// The message box of the questions, notices and wait windows.
struct MessageBox {
    int x, left, right, top, bottom, width;
};

// Centres the box on a 640 by 400 screen, with 18 pixels a line. Three lines, the first of 16
// bytes, and extraHeight 37 give width 128, x 256, left 253, right 388, top 170 and bottom 261.
// The shadow reaches 8 pixels further right and down, which callers add when saving.
MessageBox messageBox(int count, const char* const* lines, int extraHeight) {
    MessageBox b;
    b.width = textWidth(lines[0]);
    b.x = (640 - b.width) / 2;
    b.left = b.x - 3;
    b.right = b.left + b.width + 7;
    b.top = (400 - 18 * count) / 2 - 3;
    b.bottom = b.top + 18 * count + extraHeight;
    return b;
}

void drawMessageBox(const MessageBox& b, int count, const char* const* lines, bool titled) {
    drawBackground(2, b.left, b.top, b.right, b.bottom);
    drawFrame(false, b.left, b.top, b.right, b.bottom);
    drawShadow(b.right + 1, b.top + 8, b.right + 8, b.bottom + 8);
    drawShadow(b.left + 8, b.bottom + 1, b.right + 8, b.bottom + 8);
    for (int i = 0; i < count; ++i) {
        // The first line sits 4 pixels higher than the even spacing would put it, which sets the
        // title apart from the body.
        int y = i == 0 ? b.top + 4 : b.top + 8 + 18 * i;
        if (i == 0 && titled) {
            drawText(b.x + 1, y + 1, lines[i], kBlack, -1);
            drawText(b.x, y, lines[i], kWhite, -1);
        } else {
            drawText(b.x + 1, y + 1, lines[i], kWhite, -1);
            drawText(b.x, y, lines[i], kBlack, -1);
        }
    }
}

}  // namespace

// ---- keys ----

namespace {
unsigned long keyReads = 0;
}  // namespace

// Counts calls of readKey, including those that found no key.
unsigned long keyReadCount() { return keyReads; }

int readKey() {
    ++keyReads;
    int byte = pollKey();
    if (byte < 0) return kKeyNone;
    if (byte == 0) {
        // A zero byte announces a second one, which must be read here too; left behind, 72 would
        // be taken as a typed letter at the next call.
        const int scan = pollKey();
        switch (scan) {
            case 71: return kKeySystemMenu;
            case 72: return kKeyUp;
            case 75: return kKeyLeft;
            case 77: return kKeyRight;
            case 80: return kKeyDown;
            case 59:
            case 60:
            case 61:
            case 62:
            case 63:
            case 64:
            case 65:
            case 66:
            case 67:
            case 68:
                // The function keys: the notebook's screens, never a key
                // for the screen below.
                return functionKeyPressed(scan);
            default: return kKeyNone;
        }
    }
    if (byte == 32) return kKeyConfirm;
    if (byte == 255) return kKeyNone;
    // The filter runs before the byte is returned and may open a question of its own, so readKey
    // can be entered again from here. Space, 255 and the two-byte keys never reach it.
    if (typedFilter) typedFilter(byte);
    return byte;
}

// ---- frames and backgrounds ----

void drawFrame(bool sunken, int x0, int y0, int x1, int y1) {
    // Here light is the colour of the top and left edges and dark that of the bottom and right; a
    // sunken frame swaps the two. The later lines own the corners where both meet.
    int light = sunken ? kDarkFrame : kWhite;
    int dark = sunken ? kWhite : kDarkFrame;
    drawLine(x0, y0, x1, y0, light);
    drawLine(x0, y0, x0, y1, light);
    drawLine(x0, y1, x1, y1, dark);
    drawLine(x1, y0, x1, y1, dark);
}

void drawBackground(int style, int x0, int y0, int x1, int y1) {
    fillGradient(x0, y0, x1, y1, kFace, kWhite, style == 0 ? 2 : 1);
    if (style != 2) return;
    // Row k turned left by k - (k mod 2) pixels, wrapping around.
    const int width = x1 - x0 + 1;
    std::vector<uint8_t> a(imageSize(x0, 0, x1, 0) + 8), b(a.size());
    for (int k = 0; k <= y1 - y0; ++k) {
        // Rows 0 and 1 stay, rows 2 and 3 turn by 2, rows 4 and 5 by 4. The remainder keeps the
        // shift inside the row, and a shift of 0 is skipped because the left part would be empty.
        int shift = (k - k % 2) % width;
        if (shift == 0) continue;
        int y = y0 + k;
        getImage(x0, y, x0 + shift - 1, y, a.data());
        getImage(x0 + shift, y, x1, y, b.data());
        // Both parts are read before either is written, since the writes overlap them. With width
        // 10 and shift 4, pixels 4 to 9 move to 0 to 5, and 0 to 3 move to 6 to 9.
        putImage(x0, y, b.data());
        putImage(x0 + width - shift, y, a.data());
    }
}

void drawShadow(int x0, int y0, int x1, int y1) { fillPattern(x0, y0, x1, y1, kBlack, kShadowPattern); }

// ---- waiting ----

void waitButtonsUp() {
    for (;;) {
        const MouseState& m = getMouseState();
        if (m.left == 0 && m.right == 0) return;
    }
}

void waitButtonsUpAndKeysEmpty() {
    // Keys typed before the window was up are thrown away; a script's keys
    // come only when asked for, so none of them is lost here.
    while (plat::keyWaiting()) pollKey();
    waitButtonsUp();
}

// A timeout of 0 waits without limit and first discards old keys and held buttons. With a timeout
// set, a key already waiting or a button still down answers at once.
int waitClickOrKey() {
    const int timeout = game().timeoutSeconds;
    if (timeout == 0) waitButtonsUpAndKeysEmpty();
    const uint32_t start = plat::systemSeconds();
    showMouse();
    for (;;) {
        int key = readKey();
        if (key != kKeyNone) return key;
        const MouseState& m = getMouseState();
        if (m.left) return kKeyConfirm;
        if (m.right) return kKeyCancel;
        // The difference must exceed the timeout, so 6 ends the wait when 7 is reached. Unsigned
        // subtraction stays right if the counter wraps. Running out looks like a cancel to the
        // caller.
        if (timeout != 0 && plat::systemSeconds() - start > static_cast<uint32_t>(timeout)) return kKeyCancel;
    }
}

// ---- selection ----

void setMenuHooks(IdleHook idleHook, TypedByteFilter filter) {
    idle = idleHook;
    typedFilter = filter;
}

// Returns the key unchanged when no hook is set or the flag is not '1'. Otherwise the hook's
// result replaces the key, so callers must go on with the returned value.
int runIdleHook(int key, int mouseX, int mouseY) {
    if (!idle || game().idleHookEnabled != '1') return key;
    // What the idle hook's work shows is not the home menu.
    struct Work {
        Work() { enterIdleHookWork(); }
        ~Work() { leaveIdleHookWork(); }
    } work;
    return idle(key, mouseX, mouseY);
}

// refresh returns a key, which the selection loop handles like one from readKey; close is called
// before each repeated refresh. Either may be null.
void setLiveModeHooks(LiveRefresh refresh, LiveClose close) {
    liveRefresh = refresh;
    liveClose = close;
}

// Starts on the first item and makes the last one the cancel item, so a right click means No in
// askYesNo.
int runSelection(int count, const char* const* texts, const ItemRect* rects, int style) {
    return runSelectionFrom(count, texts, rects, style, 0, count - 1);
}

// Needs at least one item, and cancel must be a valid index because that item is drawn as pressed.
// A first outside the range falls back to 0.
int runSelectionFrom(int count, const char* const* texts, const ItemRect* rects, int style, int first, int cancel) {
    hideMouse();
    for (int i = 0; i < count; ++i) drawItemPlain(rects[i], texts[i], style, true);
    // With highlighted at -1 the first pass always draws the highlight and has no old one to undo.
    int selection = first >= 0 && first < count ? first : 0, highlighted = -1;
    bool fromKeyboard = false;
    waitButtonsUpAndKeysEmpty();

    uint32_t lastRefresh = plat::systemSeconds();
    int key = kKeyNone;
    bool firstPass = true;
    for (;;) {
        if (selection != highlighted) {
            hideMouse();
            if (highlighted >= 0) drawItemPlain(rects[highlighted], texts[highlighted], style, false);
            drawItemHighlighted(rects[selection], texts[selection]);
            highlighted = selection;
            // The pointer follows a keyboard move; left over the old item, it would pull the
            // selection back on the next pass without a key.
            if (fromKeyboard) setMousePosition(rects[selection].x1, rects[selection].y1);
            fromKeyboard = false;
        }
        showMouse();
        if (liveMode() && firstPass && beforeRacesEnd() && liveRefresh) {
            key = liveRefresh();
            lastRefresh = plat::systemSeconds();
        } else {
            key = readKey();
        }
        firstPass = false;
        if (key == kKeyLeaveForScreen) {
            // A function key's screen is to run at the home's level: the
            // menu ends with its cancel item, drawn as it was.
            selection = cancel;
            break;
        }
        const MouseState& m = getMouseState();
        if (key == kKeyNone) {
            // The first hit must win. The pointer is parked on an item's bottom edge, which is
            // also the next item's top: with items at 248 to 268 and 268 to 288, y 268 has to mean
            // the upper one.
            for (int i = 0; i < count; ++i)
                if (insideItem(rects[i], m.x, m.y)) {
                    selection = i;
                    break;
                }
            // A click need not be on an item: elsewhere it confirms the current selection.
            if (m.left) key = kKeyConfirm;
            else if (m.right) key = kKeyCancel;
        }
        // Called on every pass, key or not, because this is what moves game time on while a menu
        // waits. The hook may also return a key that closes the menu.
        if (!liveMode()) key = runIdleHook(key, m.x, m.y);
        if (liveMode() && key == kKeyNone && beforeRacesEnd() && plat::systemSeconds() - lastRefresh > 6 &&
            liveRefresh) {
            if (liveClose) liveClose();
            key = liveRefresh();
            lastRefresh = plat::systemSeconds();
        }
        if (key == kKeyDown) {
            // Both directions wrap: with four items, down from 3 gives 0 and up from 0 gives 3.
            selection = selection == count - 1 ? 0 : selection + 1;
            fromKeyboard = true;
        } else if (key == kKeyUp) {
            selection = selection == 0 ? count - 1 : selection - 1;
            fromKeyboard = true;
        } else if (key == kKeyConfirm || key == kKeyCancel) {
            if (key == kKeyCancel) selection = cancel;
            break;
        }
    }
    if (liveMode() && beforeRacesEnd() && liveClose) liveClose();
    if (key == kKeyLeaveForScreen) return selection;
    hideMouse();
    drawItemPressed(rects[selection], texts[selection]);
    showMouse();
    // Waiting for the release keeps this click from also choosing something on the next screen.
    waitButtonsUp();
    return selection;
}

// The right and bottom edges with the 8-pixel shadow, for a menu without a title. Four items of 10
// bytes at 105, 240 give 213 and 344.
Extent menuExtent(int x, int y, int count, const char* const* texts) {
    return Extent{x + textWidth(texts[0]) + 28, y + 20 * count + 24};
}

int runMenu(int x, int y, int count, const char* const* texts, const char* title) {
    // The rectangles below sit in an array of fixed size, so a longer menu must stop here.
    if (count > kMaxMenuItems) plat::fatalError("メニューが２０行を越えています。"_sj);
    const int w = textWidth(texts[0]);
    const int x1 = x + w + 20;
    // A title adds 17 pixels, the same amount by which the items start lower, 25 instead of 8.
    const int y1 = y + 20 * count + (title ? 33 : 16);
    hideMouse();
    drawBackground(1, x, y, x1, y1);
    drawFrame(false, x, y, x1, y1);
    int top = 8;
    if (title) {
        drawText(x + 11, y + 5, title, kBlack, -1);
        drawText(x + 10, y + 4, title, kWhite, -1);
        drawFrame(true, x + 7, y + 24, x1 - 7, y1 - 7);
        drawBox(x + 8, y + 25, x1 - 8, y1 - 8, kBlack);
        top = 25;
    } else {
        drawFrame(true, x + 7, y + 7, x1 - 7, y1 - 7);
        drawBox(x + 8, y + 8, x1 - 8, y1 - 8, kBlack);
    }
    drawShadow(x1 + 1, y + 8, x1 + 8, y1 + 8);
    drawShadow(x + 8, y1 + 1, x1 + 8, y1 + 8);
    ItemRect rects[kMaxMenuItems];
    for (int i = 0; i < count; ++i) {
        int yi = y + 20 * i + top;
        rects[i] = ItemRect{static_cast<int16_t>(x + 8), static_cast<int16_t>(yi), static_cast<int16_t>(x1 - 8),
                            static_cast<int16_t>(yi + 20)};
    }
    return runSelection(count, texts, rects, 2);
}

int askYesNo(int count, const char* const* lines) {
    MessageBox b = messageBox(count, lines, 37);
    // If the area beneath cannot be saved, the question is not shown and counts as No.
    if (saveRect(b.left, b.top, b.right + 8, b.bottom + 8) != 0) return 1;
    hideMouse();
    drawMessageBox(b, count, lines, true);
    // The two buttons and the gap of 7 between them are centred under the text. With left 253 and
    // width 128, a is 264, so Yes spans 264 to 317 and No 324 to 377.
    const int a = b.left + (b.width - 105) / 2;
    const ItemRect buttons[2] = {
        {static_cast<int16_t>(a), static_cast<int16_t>(b.bottom - 25), static_cast<int16_t>(a + 53),
         static_cast<int16_t>(b.bottom - 5)},
        {static_cast<int16_t>(a + 60), static_cast<int16_t>(b.bottom - 25), static_cast<int16_t>(a + 113),
         static_cast<int16_t>(b.bottom - 5)},
    };
    const char* labels[2] = {"Ｙｅｓ"_sj, " Ｎｏ "_sj};
    int answer = runSelection(2, labels, buttons, 0);
    hideMouse();
    restoreRect(b.left, b.top, b.right + 8, b.bottom + 8);
    showMouse();
    return answer;
}

// Shows nothing when the area cannot be saved, and the caller is not told. The loop does not call
// the idle hook, so the game clock stands while the notice is up.
void showNotice(int count, const char* const* lines) {
    MessageBox b = messageBox(count, lines, 6);
    if (saveRect(b.left, b.top, b.right + 8, b.bottom + 8) != 0) return;
    hideMouse();
    drawMessageBox(b, count, lines, true);
    // The close mark over the leading blanks of the first line.
    const int mx = b.x + 2, my = b.top + 5;
    fillBox(mx, my, mx + 17, my + 13, kFace);
    drawFrame(false, mx, my, mx + 17, my + 13);
    drawLine(mx + 5, my + 3, mx + 12, my + 10, kBlack);
    drawLine(mx + 12, my + 3, mx + 5, my + 10, kBlack);
    waitButtonsUpAndKeysEmpty();
    showMouse();
    for (;;) {
        int key = readKey();
        const MouseState& m = getMouseState();
        // The close mark is not tested for: any key or a click anywhere closes the notice.
        if (key != kKeyNone || m.left || m.right) break;
    }
    hideMouse();
    drawFrame(true, mx, my, mx + 17, my + 13);
    showMouse();
    waitButtonsUp();
    hideMouse();
    restoreRect(b.left, b.top, b.right + 8, b.bottom + 8);
    showMouse();
}

void showNotOpenYet() {
    const char* lines[2] = {"          Message           ", "この施設はまだ準備中です。  "_sj};
    showNotice(2, lines);
}

// On success the area stays saved after the return, until closeWaitWindow restores it.
void openWaitWindow(int count, const char* const* lines) {
    MessageBox b = messageBox(count, lines, 6);
    if (saveRect(b.left, b.top, b.right + 8, b.bottom + 8) != 0) return;
    hideMouse();
    drawMessageBox(b, count, lines, false);
    showMouse();
}

void closeWaitWindow(int count, const char* const* lines) {
    // Nothing is remembered from the opening, so the box is worked out again. The count and the
    // length of the first line must be the same as then, or another rectangle would be restored.
    MessageBox b = messageBox(count, lines, 6);
    hideMouse();
    restoreRect(b.left, b.top, b.right + 8, b.bottom + 8);
    showMouse();
}
