// Menus, dialogs and message windows, the window save stack and the
// work-file stack: how every screen talks to the player.
#pragma once
#include <cstddef>
#include <cstdint>

// Key codes passed between screens.
constexpr int kKeyNone = 0;
constexpr int kKeyConfirm = 13;
constexpr int kKeyCancel = 27;
constexpr int kKeySystemMenu = 17;
constexpr int kKeyUp = 11;
constexpr int kKeyDown = 10;
constexpr int kKeyLeft = 8;
constexpr int kKeyRight = 12;

// Colours of the windows.
constexpr int kBlack = 0;
constexpr int kFace = 7;
constexpr int kDarkFrame = 8;
constexpr int kWhite = 15;

constexpr int kMaxMenuItems = 20;

struct ItemRect {
    int16_t x0, y0, x1, y1;  // inclusive
};

// One poll of keyboard: the key code, 0 when nothing was typed.
int readKey();

// A one-pixel bevel: raised (white top and left) or sunken (the reverse).
void drawFrame(bool sunken, int x0, int y0, int x1, int y1);
// Window backgrounds between the face colour at the edges and white in the
// middle: 0 vertical, 1 horizontal, 2 horizontal turned into a diagonal.
void drawBackground(int style, int x0, int y0, int x1, int y1);
// The 50 % black dither over an area.
void drawShadow(int x0, int y0, int x1, int y1);

// ---- the window save stack ----
// Bytes a saved rectangle takes: 4 + 4 x rows x rowBytes.
uint32_t saveSize(int x0, int y0, int x1, int y1);
// 0 when saved; -1 when it does not fit (the window must not open).
int saveRect(int x0, int y0, int x1, int y1);
void restoreRect(int x0, int y0, int x1, int y1);

// ---- waiting ----
void waitButtonsUpAndKeysEmpty();
void waitButtonsUp();
int waitClickOrKey();

// ---- selection, menus and questions ----
int runSelection(int count, const char* const* texts, const ItemRect* rects, int style);
int runMenu(int x, int y, int count, const char* const* texts, const char* title);
struct Extent {
    int right, bottom;
};
Extent menuExtent(int x, int y, int count, const char* const* texts);
int askYesNo(int count, const char* const* lines);
void showNotice(int count, const char* const* lines);
void openWaitWindow(int count, const char* const* lines);
void closeWaitWindow(int count, const char* const* lines);

// ---- the numeric keypad ----
// Type 0: a stake in hundreds of yen (5 digits); type 2: the clock slowness
// (2 digits). Returns the number entered, -1.0 when cancelled.
double enterNumber(int x, int y, int type);
// The keypad's title lines, which callers may partly rewrite before a call
// (Shift-JIS, fixed length): line 0 or 1 of type 0 or 2.
char* keypadTitle(int type, int line);

// ---- the work-file stack ----
void pushWork(const void* buffer, size_t length);
void popWork(void* buffer, size_t length);
long workOffset();

// The off-track hall's live mode inside the menu loop: its refresh of the
// live panel (returns a key) and the panel's closing.
using LiveRefresh = int (*)();
using LiveClose = void (*)();
void setLiveModeHooks(LiveRefresh refresh, LiveClose close);
