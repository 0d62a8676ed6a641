/*
 * Draws scrolling list windows and runs their input, both for a selectable list and for a
 * read-only one. The close box, the five scroll bar parts and the visible rows are numbered items
 * whose rectangles lie in listState.hits; drawing a window fills that table, and pickItem then
 * finds the item under the pointer. The window loops turn a picked scroll item into a new top row,
 * redraw the rows and thumb, and pick again until a row or the close box is chosen. Since rows,
 * rectangles and scroll values are shared by all lists, a nested list must park them with
 * pushListState and bring them back with popListState.
 */
#include "windows/list_window.h"

#include <cstring>

#include "core/game_state.h"
#include "core/menu.h"
#include "core/window_stack.h"
#include "core/work_file.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "display/text.h"
#include "music/music.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/sj_literal.h"
#include "records/record_file.h"

namespace {

// One tick of the music driver's pause, and the pause of every pass while a
// scroll control is held past the repeat delay (so that the rows scroll at a
// pace the eye can follow, here about 25 lines a second).
constexpr int kTickMillis = 10;
// Four ticks of 10 ms make 40 ms between repeated scrolls.
constexpr int kRepeatPassTicks = 4;

// Passes for which a scroll control has been held. It outlives a single pickItem call, which is
// what lets a held button go on scrolling from one call to the next.
int holdCount = 0;
// The pointer as last read here (the idle hook gets it with every key).
MouseState lastPointer;

// The reference is to lastPointer itself, so a later read changes what an earlier caller still
// holds; dragThumb therefore keeps its previous y in a variable of its own.
const MouseState& readPointer() {
    lastPointer = getMouseState();
    return lastPointer;
}

// The music driver's pause; without the driver the same time passes, so
// that the repeat delay does not depend on a sound device.
void listPause(int ticks) {
    if (music::driverPresent()) {
        music::musicPause(ticks);
    } else {
        plat::pauseMillis(static_cast<uint32_t>(ticks * kTickMillis));
    }
}

// The + 1 keeps a delay of one pass even at calibration 0. At calibration 20 a control repeats
// after 21 passes of one tick each, about 210 ms.
int holdThreshold() { return game().clockCalibration + 1; }

struct Rect {
    int l, t, r, b;
};

// The index is not checked; callers pass items whose rectangles were set when the window was
// drawn.
Rect item(int i) {
    const HitTable& h = listState.hits;
    return Rect{h.left[i], h.top[i], h.right[i], h.bottom[i]};
}

void setItem(int i, int l, int t, int r, int b) {
    HitTable& h = listState.hits;
    h.left[i] = static_cast<int16_t>(l);
    h.top[i] = static_cast<int16_t>(t);
    h.right[i] = static_cast<int16_t>(r);
    h.bottom[i] = static_cast<int16_t>(b);
}

// Relies on the scroll items having consecutive numbers from page up to page down, with the thumb
// among them.
bool isScrollItem(int i) { return i >= kItemPageUp && i <= kItemPageDown; }

const char* controlLabel(int i) {
    switch (i) {
        case kItemClose: return kLabelCloseBox;
        case kItemPageUp: return kLabelPageUp;
        case kItemLineUp: return kLabelLineUp;
        case kItemThumb: return "　"_sj;
        case kItemLineDown: return kLabelLineDown;
        default: return kLabelPageDown;
    }
}

// Row 0 alone sets the width of a window, in bytes of 8 pixels each. The count is bounded because
// the row may not yet have a terminator.
int rowWidth() {
    size_t n = ::strnlen(listState.rows[0], kListRowBytes - 1);
    return static_cast<int>(n);
}

// The text of visible row i: the row top + i of the buffer.
const char* rowText(int top, int i) { return listRowText(top + i); }

// ---- the looks of an item ----

void drawPlain(int i, int top) {
    Rect r = item(i);
    if (i >= kItemFirstRow) {
        const char* text = rowText(top, i - kItemFirstRow);
        drawBox(r.l, r.t, r.r, r.b, kBlack);
        // The face colour at + 3 wipes out the white shadow that drawHighlight put there; the
        // black text has to come after it, since the two overlap.
        drawText(r.l + 3, r.t + 3, text, kFace, -1);
        drawText(r.l + 2, r.t + 2, text, kBlack, -1);
    } else {
        drawBox(r.l, r.t, r.r, r.b, kFace);
    }
}

void drawHighlight(int i, int top) {
    Rect r = item(i);
    drawFrame(false, r.l, r.t, r.r, r.b);
    if (i >= kItemFirstRow) {
        const char* text = rowText(top, i - kItemFirstRow);
        drawText(r.l + 3, r.t + 3, text, kWhite, -1);
        drawText(r.l + 2, r.t + 2, text, kBlack, -1);
    }
}

void drawPressed(int i, int top) {
    Rect r = item(i);
    if (i >= kItemFirstRow) {
        const char* text = rowText(top, i - kItemFirstRow);
        drawText(r.l + 3, r.t + 3, text, kBlack, -1);
        drawText(r.l + 2, r.t + 2, text, kWhite, -1);
        drawBox(r.l, r.t, r.r, r.b, kBlack);
    } else {
        drawText(r.l + 1, r.t + 1, controlLabel(i), kWhite, -1);
        drawBox(r.l, r.t, r.r, r.b, kFace);
    }
    drawFrame(true, r.l + 1, r.t + 1, r.r - 1, r.b - 1);
}

// Undoes drawPressed for a control: the same inner frame, now raised, and the label in black over
// the white one.
void drawControlRaised(int i) {
    Rect r = item(i);
    drawFrame(false, r.l + 1, r.t + 1, r.r - 1, r.b - 1);
    drawText(r.l + 1, r.t + 1, controlLabel(i), kBlack, -1);
}

// The first item (in item order) whose rectangle holds the point; -1 for none.
int itemAt(int x, int y, int n) {
    // Framed rows share an edge: row 0 covers y + 24 to y + 44 and row 1 starts at y + 44. As the
    // first match wins, the shared line belongs to the upper row, and pickItem depends on this
    // when it puts the pointer on a row's bottom edge.
    for (int i = 0; i <= n; ++i) {
        Rect r = item(i);
        if (x >= r.l && x <= r.r && y >= r.t && y <= r.b) return i;
    }
    return -1;
}

// ---- the thumb ----

int thumbTopFor(int top, int maxTop) {
    const ScrollBarValues& s = listState.scrollBar;
    // A list that fits its window has nothing to scroll, and the division below would be by zero.
    if (maxTop <= 0) return s.trackTop;
    // Proportional place in the track: with trackTop 100, lowestTop 180 and maxTop 40, top 10
    // gives 100 + 10 * 80 / 40 = 120.
    return s.trackTop + static_cast<int>(static_cast<int32_t>(top) * (s.lowestTop - s.trackTop) / maxTop);
}

bool trackHasThumb() {
    const ScrollBarValues& s = listState.scrollBar;
    // drawScrollBar never makes a thumb shorter than 3, so on a track shorter than that lowestTop
    // falls above trackTop and no thumb is drawn.
    return s.thumbLength >= 3 && s.lowestTop >= s.trackTop;
}

// The track's inside holds nothing but the thumb, so erasing it erases the
// old thumb whatever its place.
void eraseThumb() {
    Rect t = item(kItemThumb);
    // With less than 2 between the edges there is no inside to fill.
    if (t.b - t.t < 2) return;
    fillBox(t.l + 1, t.t + 1, t.r - 1, t.b - 1, kFace);
}

void drawThumbAt(int thumbTop, bool sunken) {
    if (!trackHasThumb()) return;
    Rect t = item(kItemThumb);
    eraseThumb();
    drawFrame(sunken, t.l + 2, thumbTop + 1, t.r - 2, thumbTop + listState.scrollBar.thumbLength - 1);
}

// ---- the rows of the two list windows ----

struct RowsLook {
    bool framed;  // the selectable window's rows (raised frames, black lines)
    int x, y, right;
};

void drawSeparators(const RowsLook& look, int ry) {
    // Widths count characters and a zero ends them. Each column takes 8 pixels per character plus
    // one blank character, and the line falls inside that blank: framed at x = 100 with a first
    // width of 10, the text covers 110 to 189 and the line stands at 105 + 88 = 193.
    int sx = look.x + (look.framed ? 5 : 4);
    for (int k = 0; k < kColumnWidthSlots && listState.columnWidths[k] != 0; ++k) {
        sx += 8 * listState.columnWidths[k] + 8;
        if (look.framed) {
            drawLine(sx, ry + 26, sx, ry + 42, kBlack);
        } else {
            drawLine(sx - 1, ry + 26, sx - 1, ry + 42, kWhite);
            drawLine(sx, ry + 26, sx, ry + 42, kDarkFrame);
        }
    }
}

int textLeft(const RowsLook& look) { return look.x + (look.framed ? 10 : 8); }

// The rows as drawn the first time.
void drawRowsFirst(const RowsLook& look, int visible, int top) {
    for (int i = 0; i < visible; ++i) {
        const int ry = look.y + 20 * i;
        if (look.framed) {
            drawFrame(false, look.x + 9, ry + 25, look.right - 32, ry + 43);
            drawLine(look.x + 9, ry + 44, look.right - 32, ry + 44, kBlack);
            // Framed rows are the ones that can be picked, so their rectangles are recorded here.
            // The read-only list records none and runs pickItem with 0 rows.
            setItem(kItemFirstRow + i, look.x + 8, ry + 24, look.right - 31, ry + 44);
        } else if (i + 1 < visible) {
            drawLine(look.x + 8, ry + 43, look.right - 31, ry + 43, kWhite);
            drawLine(look.x + 8, ry + 44, look.right - 31, ry + 44, kDarkFrame);
        }
        drawText(textLeft(look), ry + 26, rowText(top, i), kBlack, -1);
        drawSeparators(look, ry);
    }
}

// The rows' texts after a scroll, on the face colour.
void redrawRows(const RowsLook& look, int visible, int top) {
    for (int i = 0; i < visible; ++i) {
        const int ry = look.y + 20 * i;
        // Nothing else clears a row before its new text, so rows should have equal lengths or the
        // tail of a longer one stays visible. The text's background also covers the column lines,
        // which is why they are drawn again afterwards.
        drawText(textLeft(look), ry + 26, rowText(top, i), kBlack, kFace);
        drawSeparators(look, ry);
    }
}

// The window, its row panel, its shadow and its title (both list windows).
void drawListFrame(const char* title, int x, int y, int right, int bottom) {
    drawBackground(0, x, y, right, bottom);
    drawFrame(false, x, y, right, bottom);
    fillBox(x + 7, y + 23, right - 30, bottom - 7, kFace);
    drawFrame(true, x + 7, y + 23, right - 30, bottom - 7);
    // The shadow reaches 8 pixels past the right and bottom edges; saveRect and restoreRect are
    // given right + 8 and bottom + 8 for this reason.
    drawShadow(right + 1, y + 8, right + 8, bottom + 8);
    drawShadow(x + 8, bottom + 1, right + 8, bottom + 8);
    drawWindowTitle(title, x, right, y + 4);
}

int clampTop(int top, int maxTop) { return top < 0 ? 0 : (top > maxTop ? maxTop : top); }

// Needs a total that is already clamped. The result never exceeds it, so total - visible, used as
// the lowest top row, cannot be negative.
int clampVisible(int visible, int total) {
    if (visible > total) visible = total;
    if (visible > kMaxVisibleRows) visible = kMaxVisibleRows;
    return visible < 0 ? 0 : visible;
}

int clampTotal(int total) { return total < 0 ? 0 : (total > kListRows ? kListRows : total); }

// Scratch space shared by pushListState and popListState; it holds a state only for the length of
// one call.
uint8_t stateBytes[kListStateBytes];

}  // namespace

// ---- shared pieces ----

void drawWindowTitle(const char* title, int x, int right, int y) {
    // One byte is 8 pixels wide. Between x = 100 and right = 339 there are 240 pixels, so a title
    // of 10 bytes starts at 100 + (240 - 80) / 2 = 180.
    const int width = 8 * static_cast<int>(std::strlen(title));
    const int tx = x + (right - x + 1 - width) / 2;
    drawText(tx + 1, y + 1, title, kBlack, -1);
    drawText(tx, y, title, kWhite, -1);
}

// Call this before drawScrollBar, which draws the close box together with its own controls from
// the rectangle set here.
void placeCloseBox(int x, int y) { setItem(kItemClose, x + 8, y + 6, x + 24, y + 18); }

// Page steps move by the number of visible rows and stop at the ends: page up from top 3 with 10
// visible gives -7, clamped to 0. Items that do not scroll leave the top as it is.
int scrolledTop(int item, int top, int visible, int maxTop) {
    switch (item) {
        case kItemPageUp: top -= visible; break;
        case kItemLineUp: top -= 1; break;
        case kItemLineDown: top += 1; break;
        case kItemPageDown: top += visible; break;
        default: break;
    }
    return clampTop(top, maxTop);
}

const char* listRowText(int r) {
    // Rows past the buffer read as empty text, so callers may ask for top + i without a check. The
    // terminator is written into the shared buffer itself and replaces the row's last byte.
    if (r < 0 || r >= kListRows) return "";
    listState.rows[r][kListRowBytes - 1] = '\0';
    return listState.rows[r];
}

int repeatCount() { return holdCount; }

// Past the threshold waitRelease returns at once, so without this pause a held control would
// scroll as fast as the loop runs.
void paceHeldScroll() {
    if (holdCount >= holdThreshold()) listPause(kRepeatPassTicks);
}

// ---- waiting for the buttons ----

void waitRelease(bool isScrollControl) {
    // For a scroll control the wait ends at the release or when the hold reaches the threshold.
    // For other items the count does not grow, so a wait begun below the threshold lasts until
    // both buttons are up.
    const MouseState* m = &readPointer();
    while ((m->left || m->right) && holdCount < holdThreshold()) {
        listPause(1);
        m = &readPointer();
        if (isScrollControl) ++holdCount;
    }
    // A release starts the delay afresh; while the button stays down the count is kept, so the
    // next wait returns at once. Keys typed meanwhile are dropped below.
    if (!m->left && !m->right) holdCount = 0;
    while (plat::keyWaiting()) pollKey();
}

// ---- the selection ----

int pickItem(int current, int rows, int top) {
    if (rows < 0) rows = 0;
    if (rows > kMaxVisibleRows) rows = kMaxVisibleRows;
    // The number of the last item: the rows follow the scroll controls. With 0 rows only the close
    // box and the scroll bar can be picked.
    const int n = rows + kItemPageDown;
    if (current < 0 || current > n) current = 0;
    showMouse();
    // A button still down from an earlier click would otherwise confirm the current item straight
    // away. On a scroll control this wait is cut short by the threshold, which is how holding
    // repeats.
    waitRelease(isScrollItem(current));

    int highlighted = -1;
    bool byKey = false;
    int key = kKeyNone;
    for (;;) {
        if (current != highlighted) {
            hideMouse();
            if (highlighted >= 0) drawPlain(highlighted, top);
            drawHighlight(current, top);
            highlighted = current;
            if (byKey) {
                Rect r = item(current);
                // The pointer goes along with a key move; left where it was, it would take the
                // highlight back on the next pass without a key.
                setMousePosition(r.r, r.b);
            }
            showMouse();
        }
        byKey = false;

        key = readKey();
        int candidate = current;
        if (key == kKeyNone) {
            const MouseState& pointer = readPointer();
            int hit = itemAt(pointer.x, pointer.y, n);
            if (hit >= 0) {
                // Moving to another item ends the hold, so a button dragged from one control to
                // the next has to wait out the full delay again.
                if (hit != current) holdCount = 0;
                candidate = hit;
            }
            // The right button wins when both are down. A left click beside all items confirms the
            // current one.
            key = pointer.right ? kKeyCancel : (pointer.left ? kKeyConfirm : kKeyNone);
        }
        // What the hook returns replaces the key, so it can change or supply the player's input.
        key = runIdleHook(key, lastPointer.x, lastPointer.y);

        if (key == kKeyDown) {
            // The cursor keys step over the thumb, which can only be dragged: down from line up
            // goes to line down, and the branch below does the reverse. At either end the
            // highlight wraps round.
            current = current == kItemLineUp ? kItemLineDown : (current >= n ? 0 : current + 1);
            byKey = true;
        } else if (key == kKeyUp) {
            current = current == kItemLineDown ? kItemLineUp : (current <= 0 ? n : current - 1);
            byKey = true;
        } else {
            current = candidate;
        }
        if (key == kKeyConfirm || key == kKeyCancel) break;
    }
    if (key == kKeyCancel) current = kItemClose;

    hideMouse();
    // A click that arrived with the pointer on another item: the highlight
    // leaves the old one.
    if (highlighted >= 0 && highlighted != current) drawPlain(highlighted, top);
    drawPressed(current, top);
    if (current == kItemThumb) return current;  // the drag follows
    showMouse();
    waitRelease(isScrollItem(current));
    // A control springs back once released, while a chosen row keeps its pressed look; listWindow
    // raises its frame when it is entered again.
    if (current < kItemFirstRow) {
        hideMouse();
        drawControlRaised(current);
        showMouse();
    }
    return current;
}

// ---- the scroll bar ----

void drawScrollBar(int barX, int barTop, int barBottom, int visible, int total) {
    // The four buttons are 19 pixels square, two at each end, and the thumb's track takes what
    // lies between them.
    setItem(kItemPageUp, barX + 1, barTop + 1, barX + 19, barTop + 19);
    setItem(kItemLineUp, barX + 1, barTop + 23, barX + 19, barTop + 41);
    setItem(kItemThumb, barX + 1, barTop + 45, barX + 19, barBottom - 45);
    setItem(kItemLineDown, barX + 1, barBottom - 41, barX + 19, barBottom - 23);
    setItem(kItemPageDown, barX + 1, barBottom - 19, barX + 19, barBottom - 1);

    const int trackTop = barTop + 45, trackBottom = barBottom - 45;
    int length = trackBottom - trackTop;
    // The thumb is to the track as the visible rows are to the total: 10 of 40 rows on a track of
    // 112 give 28. When all rows fit it fills the track.
    if (total > 0 && visible < total) length = static_cast<int>(static_cast<int32_t>(visible) * length / total);
    if (length < 3) length = 3;
    listState.scrollBar.trackTop = static_cast<int16_t>(trackTop);
    listState.scrollBar.thumbLength = static_cast<int16_t>(length);
    listState.scrollBar.lowestTop = static_cast<int16_t>(trackBottom - length);

    for (int i = kItemClose; i <= kItemPageDown; ++i) {
        Rect r = item(i);
        fillBox(r.l - 1, r.t - 1, r.r + 1, r.b + 1, kFace);
        drawFrame(true, r.l - 1, r.t - 1, r.r + 1, r.b + 1);
        // The thumb gets no raised frame here, as its place depends on the top row; placeThumb has
        // to follow.
        if (i != kItemThumb) drawFrame(false, r.l + 1, r.t + 1, r.r - 1, r.b - 1);
        drawText(r.l + 1, r.t + 1, controlLabel(i), kBlack, -1);
    }
}

void placeThumb(int top, int maxTop) { drawThumbAt(thumbTopFor(top, maxTop), false); }

int dragThumb(int top, int maxTop) {
    const ScrollBarValues& s = listState.scrollBar;
    int thumbTop = thumbTopFor(top, maxTop);
    const MouseState* m = &readPointer();
    int lastY = m->y;
    hideMouse();
    drawThumbAt(thumbTop, true);
    showMouse();
    while (m->left) {
        // Keys typed during the drag are dropped; reading them lets a
        // script move the pointer here as a player's hand does.
        pollKey();
        m = &readPointer();
        if (m->y == lastY) continue;
        // Only the distance moved since the last reading counts, so the thumb does not jump to the
        // pointer when it is first gripped.
        int moved = thumbTop + (m->y - lastY);
        if (moved < s.trackTop) moved = s.trackTop;
        if (moved > s.lowestTop) moved = s.lowestTop;
        // Updated even when the thumb is stopped at an end, so that it moves again as soon as the
        // pointer turns back.
        lastY = m->y;
        if (moved == thumbTop) continue;
        thumbTop = moved;
        hideMouse();
        drawThumbAt(thumbTop, true);
        showMouse();
    }
    hideMouse();
    drawThumbAt(thumbTop, false);
    showMouse();
    const int room = s.lowestTop - s.trackTop;
    if (room <= 0) return 0;
    // The inverse of thumbTopFor, rounded down: on a track of 100 to 180 with maxTop 40, a thumb
    // at 121 gives 40 * 21 / 80 = 10. If that changes the top row, the caller places the thumb
    // again from it.
    return static_cast<int>(static_cast<int32_t>(maxTop) * (thumbTop - s.trackTop) / room);
}

// The callback draws just the rows, with the pointer already hidden; the thumb is moved here. It
// is not called for the first view, which the caller must have drawn at top 0.
void scrollUntilClosed(int visible, int maxTop, const std::function<void(int top)>& redrawRows) {
    int current = kItemClose, top = 0;
    for (;;) {
        // The item picked last is passed back in, so the highlight stays on it and a held button
        // repeats.
        current = pickItem(current, 0, top);
        if (current == kItemClose) break;
        int next = current == kItemThumb ? dragThumb(top, maxTop) : scrolledTop(current, top, visible, maxTop);
        next = clampTop(next, maxTop);
        if (next != top) {
            top = next;
            hideMouse();
            redrawRows(top);
            placeThumb(top, maxTop);
            showMouse();
        }
        paceHeldScroll();
    }
}

// ---- the selectable window ----

int listFromFile(const std::string& path, ListWindow& window) {
    // A window already drawn is not read again, so the shared rows must still be its own. A failed
    // read returns -1, the same as closing the window.
    if (!window.drawn) {
        int width = readListFile(path, window);
        if (width < 0) return -1;
        placeListWindow(window, width);
    }
    return listWindow(window);
}

// Opens the window on the first call and takes up the drawn one on later calls, keeping its top
// row and highlight. It stays on the screen after a choice; closeListWindow removes it.
int listWindow(ListWindow& w) {
    const int width = rowWidth();
    // The order matters: visible is limited by the clamped total, and the top row by both.
    w.total = static_cast<int16_t>(clampTotal(w.total));
    w.visible = static_cast<int16_t>(clampVisible(w.visible, w.total));
    const int visible = w.visible;
    const int maxTop = w.total - visible;
    w.top = static_cast<int16_t>(clampTop(w.top, maxTop));
    RowsLook look{true, w.x, w.y, 0};

    hideMouse();
    if (!w.drawn) {
        w.right = static_cast<int16_t>(w.x + 8 * width + 43);
        w.bottom = static_cast<int16_t>(w.y + 20 * visible + 32);
        if (w.saveUnder && saveRect(w.x, w.y, w.right + 8, w.bottom + 8) != 0) {
            // No room to keep what lies under it: the window does not open.
            showMouse();
            return -1;
        }
        look.right = w.right;
        drawListFrame(w.title, w.x, w.y, w.right, w.bottom);
        drawBox(w.x + 8, w.y + 24, w.right - 31, w.bottom - 8, kBlack);
        drawRowsFirst(look, visible, w.top);
        placeCloseBox(w.x, w.y);
        drawScrollBar(w.right - 25, w.y + 23, w.bottom - 7, visible, w.total);
        placeThumb(w.top, maxTop);
        w.lastTop = w.top;
    } else {
        look.right = w.right;
        // The row chosen last time was left with a sunken frame; it is raised before the highlight
        // returns.
        if (w.current >= kItemFirstRow && w.current < kItemFirstRow + visible) {
            const int ry = w.y + 20 * (w.current - kItemFirstRow);
            drawFrame(false, w.x + 9, ry + 25, w.right - 32, ry + 43);
        }
    }
    showMouse();

    for (;;) {
        w.current = static_cast<int16_t>(pickItem(w.current, visible, w.top));
        const int picked = w.current;
        // Scroll items keep the loop going; the close box or a row ends it.
        if (picked < kItemPageUp || picked > kItemPageDown) break;
        int top = picked == kItemThumb ? dragThumb(w.top, maxTop) : scrolledTop(picked, w.top, visible, maxTop);
        w.top = static_cast<int16_t>(clampTop(top, maxTop));
        if (w.top != w.lastTop) {
            hideMouse();
            redrawRows(look, visible, w.top);
            w.lastTop = w.top;
            placeThumb(w.top, maxTop);
            showMouse();
        }
        paceHeldScroll();
    }
    w.drawn = 1;
    if (w.current == kItemClose) return -1;
    // The result counts from the start of the list, not of the window: the fourth visible row with
    // top 12 gives 12 + 3 = 15.
    return w.top + w.current - kItemFirstRow;
}

// ---- the read-only list ----

void showTextList(const char* title, int x, int y, int visible, int total) {
    total = clampTotal(total);
    visible = clampVisible(visible, total);
    const int width = rowWidth();
    const int right = x + 8 * width + 40, bottom = y + 20 * visible + 32;
    const int maxTop = total - visible;
    hideMouse();
    // Without room to save what lies beneath, the list is not shown at all.
    if (saveRect(x, y, right + 8, bottom + 8) != 0) {
        showMouse();
        return;
    }
    RowsLook look{false, x, y, right};
    drawListFrame(title, x, y, right, bottom);
    drawRowsFirst(look, visible, 0);
    placeCloseBox(x, y);
    drawScrollBar(right - 25, y + 23, bottom - 7, visible, total);
    placeThumb(0, maxTop);
    showMouse();

    scrollUntilClosed(visible, maxTop, [&](int top) { redrawRows(look, visible, top); });
    hideMouse();
    restoreRect(x, y, right + 8, bottom + 8);
    // Cleared so that the next list does not inherit these column lines.
    std::memset(listState.columnWidths, 0, sizeof listState.columnWidths);
    showMouse();
}

void viewListFile(const std::string& path, int maxVisible, int anchorY) {
    // Reading the file overwrites the shared rows, so the caller's list is parked first; both ways
    // out bring it back.
    pushListState();
    listFileMissing = 0;
    ListWindow w{};
    w.visible = static_cast<int16_t>(maxVisible);
    const int width = readListFile(path, w);
    if (width < 0) {
        listFileMissing = 1;
        popListState();
        return;
    }
    // Centres the window on a screen 640 wide: 48 pixels go to the 40 beside the text and the 8 of
    // the shadow. A width of 40 gives x = 136.
    const int x = (592 - 8 * width) / 2;
    const int h = 20 * w.visible + 40;
    // The list hangs from anchorY if it ends above 400 there, otherwise it goes above the anchor.
    // With 10 rows h is 240: anchor 100 keeps y = 100, while anchor 300 gives 300 - 240 - 22 = 38.
    const int y = anchorY + h < 400 ? anchorY : anchorY - h - 22;
    showTextList(w.title, x, y, w.visible, w.total);
    popListState();
}

// ---- the list state on the work-file stack ----

namespace {
int parkedStates = 0;
}  // namespace

int listStateNesting() { return parkedStates; }
void forgetListStates() { parkedStates = 0; }

// Pushes and pops must pair up in reverse order, because the states lie on a stack; the count
// tells how many are parked.
void pushListState() {
    ++parkedStates;
    encodeListState(stateBytes);
    pushWork(stateBytes, kListStateBytes);
}

void popListState() {
    --parkedStates;
    popWork(stateBytes, kListStateBytes);
    // Without a work file nothing came back; the state stays as it is.
    if (workFile()) decodeListState(stateBytes);
}

void closeListWindow(ListWindow& w) {
    // A window that never opened, or was closed before, is left alone, so a second call does
    // nothing.
    if (!w.drawn) return;
    hideMouse();
    restoreRect(w.x, w.y, w.right + 8, w.bottom + 8);
    showMouse();
    w.drawn = 0;
}
