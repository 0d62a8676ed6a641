// The list windows: a framed window of rows of the shared row buffer with
// column separators, a scroll bar and a close box, driven by mouse and
// keyboard. The selectable window picks a row; the read-only one and the
// record viewer only scroll.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "records/list_file.h"

// User-defined characters of the window controls (installed by glyphseed),
// as Shift-JIS codes and as the two-byte labels drawn on the controls.
constexpr uint16_t kGlyphPageUp = 0xF045;
constexpr uint16_t kGlyphPageDown = 0xF046;
constexpr uint16_t kGlyphLineUp = 0xF07A;
constexpr uint16_t kGlyphLineDown = 0xF07B;
constexpr uint16_t kGlyphCloseBox = 0xF07C;
constexpr uint16_t kGlyphAccept = 0xF05E;
constexpr uint16_t kGlyphDelete = 0xF0AD;
inline constexpr char kLabelPageUp[] = "\xF0\x45";
inline constexpr char kLabelPageDown[] = "\xF0\x46";
inline constexpr char kLabelLineUp[] = "\xF0\x7A";
inline constexpr char kLabelLineDown[] = "\xF0\x7B";
inline constexpr char kLabelCloseBox[] = "\xF0\x7C";
inline constexpr char kLabelAccept[] = "\xF0\x5E";
inline constexpr char kLabelDelete[] = "\xF0\xAD";

// Items of the hit table: the controls, then the visible rows.
constexpr int kItemClose = 0;
constexpr int kItemPageUp = 1;
constexpr int kItemLineUp = 2;
constexpr int kItemThumb = 3;
constexpr int kItemLineDown = 4;
constexpr int kItemPageDown = 5;
constexpr int kItemFirstRow = 6;
constexpr int kMaxVisibleRows = kHitItems - kItemFirstRow;

// Reads the list file into the rows and places the window the first time
// (window.drawn 0), then runs listWindow. The picked row, or -1 when closed
// or when the file does not open.
int listFromFile(const std::string& path, ListWindow& window);

// Draws the window the first time, then lets the player scroll and pick.
// Returns the picked row (0 = first record) or -1 (closed, or the area under
// the window could not be saved when window.saveUnder asks for it).
int listWindow(ListWindow& window);
// Puts back what a drawn list window covered and marks it closed; nothing
// for a window that is not drawn.
void closeListWindow(ListWindow& window);

// One selection over the hit-table items 0 .. rows + 5 (rows 0 for lists
// that only scroll); top is the row shown in the first visible line. Returns
// the item; Esc or the right button give item 0.
int pickItem(int current, int rows, int top);

// The scroll bar of a list window: the five controls in a column at barX
// between barTop and barBottom, and the close box (item 0, already placed in
// the hit table). Sets the scroll-bar values.
void drawScrollBar(int barX, int barTop, int barBottom, int visible, int total);
// Moves the thumb to the place of top among 0..maxTop.
void placeThumb(int top, int maxTop);
// The thumb follows the pointer while the left button is held; returns the
// top for the place where it was let go.
int dragThumb(int top, int maxTop);
// Waits while a button is held: on a scroll control only until the repeat
// delay has passed (so that holding it scrolls again and again), on any other
// item until the release. Empties the keyboard afterwards.
void waitRelease(bool isScrollControl);
// The hold count behind the repeat delay (tests look at it).
int repeatCount();
// Called after every scroll of a scrolling loop: while a scroll control is
// held past the repeat delay, each pass takes a little time, so that the rows
// scroll at a pace the eye can follow.
void paceHeldScroll();

// The scrolling of a list that only scrolls, from the top row until the
// close box: after every change of the top, redrawRows draws the rows from
// it and the thumb follows. The bar and the rows are drawn already.
void scrollUntilClosed(int visible, int maxTop, const std::function<void(int top)>& redrawRows);

// A read-only list of the rows: scrolling only, until the close box. Saves
// and restores the area under it; clears the column widths when done.
void showTextList(const char* title, int x, int y, int visible, int total);

// Reads a list file and shows it with showTextList, the list state parked on
// the work-file stack meanwhile. Sets listFileMissing (to 1 when the file
// does not open; nothing is shown then).
void viewListFile(const std::string& path, int maxVisible, int anchorY);

// The list state (rows, column widths, hit table, scroll-bar values) onto
// the work-file stack and back, for a list opened from inside another.
void pushListState();
void popListState();
// How many list states are parked now (0 whenever no list is open), and
// forgetting them.
int listStateNesting();
void forgetListStates();

// Drawing shared with the record viewer: the window's title centred between
// x and right, and the close box's place in the hit table.
void drawWindowTitle(const char* title, int x, int right, int y);
void placeCloseBox(int x, int y);
// The text of row r of the list state, NUL-ended at the row's last byte;
// "" for a row outside the buffer.
const char* listRowText(int r);
// The top after a scroll control (items 1, 2, 4, 5) among 0..maxTop.
int scrolledTop(int item, int top, int visible, int maxTop);
