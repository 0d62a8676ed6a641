#include "core/menu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/calendar.h"
#include "core/frame.h"
#include "core/game_state.h"
#include "core/startup.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "display/platform/clock.h"
#include "display/platform/console.h"
#include "display/platform/input.h"
#include "display/screen.h"
#include "display/text.h"

namespace {

int textWidth(const char* text) { return 8 * static_cast<int>(std::strlen(text)); }

// The two save areas. The capacity is 2 x 65535 bytes; each area has room
// for a few bytes more than that, so that a rectangle split across both
// (whose two halves each carry a header) never writes past its area.
constexpr uint32_t kAreaSize = 65535;
constexpr uint32_t kAreaRoom = kAreaSize + 4 * 82 + 16;
uint8_t areas[2][kAreaRoom];

uint32_t rowBytes(int x0, int x1) { return 2u * static_cast<uint32_t>((x1 - x0 + 16) / 16); }

void debugStatus() { drawWindowSaveStatus(); }

}  // namespace

void drawWindowSaveStatus() {
    if (game().debugMode != 'K') return;
    const WindowStack& s = windowStack();
    char text[32];
    std::snprintf(text, sizeof text, "%01u : %5u", static_cast<unsigned>(s.area),
                  static_cast<unsigned>(s.used[s.area]));
    drawText(376, 32, text, kBlack, kFace);
}

namespace {

// ---- drawing of items ----

void drawItemText(const ItemRect& r, const char* text, int front, int back) {
    drawText(r.x0 + 3, r.y0 + 3, text, back, -1);
    drawText(r.x0 + 2, r.y0 + 2, text, front, -1);
}

void drawItemPlain(const ItemRect& r, const char* text, int style, bool fill) {
    if (style == 0) drawFrame(true, r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1);
    drawBox(r.x0, r.y0, r.x1, r.y1, kBlack);
    drawFrame(false, r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1);
    if (fill && style != 2) fillBox(r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y1 - 2, kFace);
    drawItemText(r, text, kBlack, kFace);
}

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

bool inside(const ItemRect& r, int x, int y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

// ---- the off-track live mode ----

LiveRefresh liveRefresh = nullptr;
LiveClose liveClose = nullptr;

bool liveMode() { return game().timeoutSeconds == 6; }
bool beforeRacesEnd() { return compareClock("1730") < 0; }

// The message box of the questions, notices and wait windows.
struct MessageBox {
    int x, left, right, top, bottom, width;
};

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

// ---- the keypad ----

struct KeypadKey {
    int x0, x1, y0, y1;
    const char* label;
    int code;
};

const KeypadKey* keypadKeys() {
    static const KeypadKey keys[14] = {
        {8, 28, 32, 52, "７"_sj, '7'},   {28, 48, 32, 52, "８"_sj, '8'},  {48, 68, 32, 52, "９"_sj, '9'},
        {68, 88, 32, 52, "→"_sj, 8},     {8, 28, 52, 72, "４"_sj, '4'},   {28, 48, 52, 72, "５"_sj, '5'},
        {48, 68, 52, 72, "６"_sj, '6'},  {68, 88, 52, 72, "Ｃ"_sj, 26},   {8, 28, 72, 92, "１"_sj, '1'},
        {28, 48, 72, 92, "２"_sj, '2'},  {48, 68, 72, 92, "３"_sj, '3'},  {8, 28, 92, 112, "０"_sj, '0'},
        {28, 68, 92, 112, "ＯＫ"_sj, 13}, {68, 88, 92, 112, "×"_sj, 27},
    };
    return keys;
}

struct KeypadType {
    char line[2][40];
    const char* unit;
    int digits;
};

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

// ---- keys ----

int readKey() {
    int byte = pollKey();
    if (byte < 0) return kKeyNone;
    if (byte == 0) {
        switch (pollKey()) {
            case 71: return kKeySystemMenu;
            case 72: return kKeyUp;
            case 75: return kKeyLeft;
            case 77: return kKeyRight;
            case 80: return kKeyDown;
            default: return kKeyNone;
        }
    }
    if (byte == 32) return kKeyConfirm;
    if (byte == 255) return kKeyNone;
    hiddenWordFeed(byte);
    debugKeyFeed(byte);
    return byte;
}

// ---- frames and backgrounds ----

void drawFrame(bool sunken, int x0, int y0, int x1, int y1) {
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
        int shift = (k - k % 2) % width;
        if (shift == 0) continue;
        int y = y0 + k;
        getImage(x0, y, x0 + shift - 1, y, a.data());
        getImage(x0 + shift, y, x1, y, b.data());
        putImage(x0, y, b.data());
        putImage(x0 + width - shift, y, a.data());
    }
}

void drawShadow(int x0, int y0, int x1, int y1) { fillPattern(x0, y0, x1, y1, kBlack, kShadowPattern); }

// ---- the window save stack ----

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
    debugStatus();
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
    debugStatus();
}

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
        if (timeout != 0 && plat::systemSeconds() - start > static_cast<uint32_t>(timeout)) return kKeyCancel;
    }
}

// ---- selection ----

void setLiveModeHooks(LiveRefresh refresh, LiveClose close) {
    liveRefresh = refresh;
    liveClose = close;
}

int runSelection(int count, const char* const* texts, const ItemRect* rects, int style) {
    GameState& g = game();
    hideMouse();
    for (int i = 0; i < count; ++i) drawItemPlain(rects[i], texts[i], style, true);
    const int cancel = count - 1;
    int selection = 0, highlighted = -1;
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
        const MouseState& m = getMouseState();
        if (key == kKeyNone) {
            for (int i = 0; i < count; ++i)
                if (inside(rects[i], m.x, m.y)) {
                    selection = i;
                    break;
                }
            if (m.left) key = kKeyConfirm;
            else if (m.right) key = kKeyCancel;
        }
        if (g.idleHookEnabled == '1' && !liveMode()) key = idleHook(key, m.x, m.y);
        if (liveMode() && key == kKeyNone && beforeRacesEnd() &&
            plat::systemSeconds() - lastRefresh > 6 && liveRefresh) {
            if (liveClose) liveClose();
            key = liveRefresh();
            lastRefresh = plat::systemSeconds();
        }
        if (key == kKeyDown) {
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
    hideMouse();
    drawItemPressed(rects[selection], texts[selection]);
    showMouse();
    waitButtonsUp();
    return selection;
}

Extent menuExtent(int x, int y, int count, const char* const* texts) {
    return Extent{x + textWidth(texts[0]) + 28, y + 20 * count + 24};
}

int runMenu(int x, int y, int count, const char* const* texts, const char* title) {
    if (count > kMaxMenuItems) fatalExit("メニューが２０行を越えています。"_sj);
    const int w = textWidth(texts[0]);
    const int x1 = x + w + 20;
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
        rects[i] = ItemRect{static_cast<int16_t>(x + 8), static_cast<int16_t>(yi),
                            static_cast<int16_t>(x1 - 8), static_cast<int16_t>(yi + 20)};
    }
    return runSelection(count, texts, rects, 2);
}

int askYesNo(int count, const char* const* lines) {
    MessageBox b = messageBox(count, lines, 37);
    if (saveRect(b.left, b.top, b.right + 8, b.bottom + 8) != 0) return 1;
    hideMouse();
    drawMessageBox(b, count, lines, true);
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

void openWaitWindow(int count, const char* const* lines) {
    MessageBox b = messageBox(count, lines, 6);
    if (saveRect(b.left, b.top, b.right + 8, b.bottom + 8) != 0) return;
    hideMouse();
    drawMessageBox(b, count, lines, false);
    showMouse();
}

void closeWaitWindow(int count, const char* const* lines) {
    MessageBox b = messageBox(count, lines, 6);
    hideMouse();
    restoreRect(b.left, b.top, b.right + 8, b.bottom + 8);
    showMouse();
}

// ---- the keypad ----

char* keypadTitle(int type, int line) { return keypadTypes()[type == 0 ? 0 : 2].line[line & 1]; }

double enterNumber(int x, int y, int type) {
    const WindowStack& s = windowStack();
    if (s.area == 1 && s.used[1] > 50633) return -1.0;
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
    waitButtonsUpAndKeysEmpty();
    for (;;) {
        showMouse();
        int key = readKey();
        const MouseState& m = getMouseState();
        int over = -1;
        for (int i = 0; i < 14; ++i)
            if (inside(rects[i], m.x, m.y)) over = i;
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
            int code = key == kKeyRight ? 8 : key;
            for (int i = 0; i < 14; ++i)
                if (keys[i].code == code) active = i;
        } else if (m.left && over >= 0) {
            active = over;
            byMouse = true;
        } else if (m.right) {
            active = 13;
            byMouse = true;
        }
        if (active < 0) continue;

        hideMouse();
        drawItemPressed(rects[active], keys[active].label);
        if (!byMouse) setMousePosition(rects[active].x1 - 2, rects[active].y1 - 2);
        showMouse();
        if (byMouse) waitButtonsUp();
        while (plat::keyWaiting()) pollKey();
        hideMouse();
        drawItemPlain(rects[active], keys[active].label, 1, false);
        highlighted = -1;
        showMouse();

        const int code = keys[active].code;
        if (code >= '0' && code <= '9') {
            if (entered < t.digits) {
                std::memmove(entry, entry + 1, static_cast<size_t>(t.digits - 1));
                entry[t.digits - 1] = static_cast<char>(code);
                ++entered;
                showEntry();
            }
        } else if (code == 8) {
            if (entered > 0) {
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

// ---- the work-file stack ----

namespace {
long offset = 0;
}

void pushWork(const void* buffer, size_t length) {
    FILE* f = workFile();
    if (f) {
        std::fseek(f, offset, SEEK_SET);
        std::fwrite(buffer, 1, length, f);
    }
    offset += static_cast<long>(length);
}

void popWork(void* buffer, size_t length) {
    offset -= static_cast<long>(length);
    FILE* f = workFile();
    if (f) {
        std::fseek(f, offset, SEEK_SET);
        size_t got = std::fread(buffer, 1, length, f);
        (void)got;
    }
}

long workOffset() { return offset; }
