// Menus, dialogs and message windows: how every screen talks to the player.
#pragma once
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
// How many times readKey has polled since the start: a screen that waits
// for the player polls it, so work that grew it has asked the player.
unsigned long keyReadCount();

// A one-pixel bevel: raised (white top and left) or sunken (the reverse).
void drawFrame(bool sunken, int x0, int y0, int x1, int y1);
// Window backgrounds between the face colour at the edges and white in the
// middle: 0 vertical, 1 horizontal, 2 horizontal turned into a diagonal.
void drawBackground(int style, int x0, int y0, int x1, int y1);
// The 50 % black dither over an area.
void drawShadow(int x0, int y0, int x1, int y1);

// ---- items: a menu line, a button, a key of the keypad ----
// Plain: style 0 a button with a sunken rim, 1 a key, 2 a menu line; fill
// paints the face first.
void drawItemPlain(const ItemRect& r, const char* text, int style, bool fill);
void drawItemHighlighted(const ItemRect& r, const char* text);
void drawItemPressed(const ItemRect& r, const char* text);
bool insideItem(const ItemRect& r, int x, int y);

// ---- waiting ----
void waitButtonsUpAndKeysEmpty();
void waitButtonsUp();
int waitClickOrKey();

// ---- selection, menus and questions ----
// The items' loop: the highlight follows the pointer and the cursor keys
// (wrapping), the pointer follows the keys; confirm ends with the highlighted
// item, cancel with the last. Returns the item chosen.
int runSelection(int count, const char* const* texts, const ItemRect* rects, int style);
// The same, starting on item first, cancel ending with item cancel.
int runSelectionFrom(int count, const char* const* texts, const ItemRect* rects, int style, int first, int cancel);
int runMenu(int x, int y, int count, const char* const* texts, const char* title);
struct Extent {
    int right, bottom;
};
Extent menuExtent(int x, int y, int count, const char* const* texts);
int askYesNo(int count, const char* const* lines);
void showNotice(int count, const char* const* lines);
// The notice of a place or a counter that is not open yet: what a screen
// shows when the place it leads to was not registered.
void showNotOpenYet();
void openWaitWindow(int count, const char* const* lines);
void closeWaitWindow(int count, const char* const* lines);

// ---- the hooks of the waiting loops ----
// The idle hook (game time, pending events, the system button) and the
// filter that sees every typed byte (the hidden words); the game's clock
// registers them. Without them a menu waits without game time passing.
using IdleHook = int (*)(int key, int mouseX, int mouseY);
using TypedByteFilter = void (*)(int byte);
void setMenuHooks(IdleHook idle, TypedByteFilter filter);
// The idle hook, when one is registered and the game has it enabled;
// otherwise the key unchanged.
int runIdleHook(int key, int mouseX, int mouseY);

// The off-track hall's live mode inside the menu loop: its refresh of the
// live panel (returns a key) and the panel's closing.
using LiveRefresh = int (*)();
using LiveClose = void (*)();
void setLiveModeHooks(LiveRefresh refresh, LiveClose close);
