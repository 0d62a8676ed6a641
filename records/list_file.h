// List files and the shared row buffer of the list windows and forms.
//
// A list file is a text file: line 1 the window title (the column
// captions), line 2 the first record, whose commas mark the column
// boundaries, then further records cut to the first record's width.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

constexpr int kListRows = 572;
constexpr int kListRowBytes = 85;
constexpr int kListRecordsRead = 571;  // records read from a list file, row 0 included
constexpr int kListLineLimit = 80;     // characters of a line, its line end included
constexpr int kColumnWidthSlots = 30;
constexpr int kHitItems = 123;
constexpr int kListStateBytes = 49670;

// The hit rectangles of a list window: items 0..5 its controls, 6 and up
// its visible rows.
struct HitTable {
    int16_t left[kHitItems], top[kHitItems], right[kHitItems], bottom[kHitItems];
};

// Scroll-bar values: the thumb's highest top, its length and its lowest top.
struct ScrollBarValues {
    int16_t trackTop, thumbLength, lowestTop;
};

// The state of the list window or form showing now. One for the whole
// program; a list opened from inside another parks it on the work-file stack.
struct ListState {
    // The shared row buffer: each row a NUL-terminated Shift-JIS text; row 0
    // is the first record.
    char rows[kListRows][kListRowBytes];
    // Widths in characters of the listed columns, ended by 0; a separator
    // follows every listed column, the last column has no entry.
    int16_t columnWidths[kColumnWidthSlots];
    HitTable hits;
    ScrollBarValues scrollBar;
};
extern ListState listState;

// The descriptor a calling screen keeps between calls of a list window.
struct ListWindow {
    char title[81];
    int16_t x, y;
    int16_t right, bottom;
    int16_t visible;
    int16_t total;
    int16_t current;
    int16_t top;
    int16_t lastTop;
    int16_t drawn;
    int16_t anchored;
    int16_t saveUnder;
};

// Reads one line as the game's text-mode reads do: at most limit - 1
// characters, the line end kept when it fits, NUL-terminated. In text mode
// a CR LF line end reads as a single LF. False at the end of the file.
bool readTextLine(FILE* stream, char* out, int limit, bool textMode);

// Reads a list file into the descriptor's title, the rows and the column
// widths of the list state and sets total and visible (steps of a list window's first call, before
// placing it). visible is the most rows the caller wants. Returns the width
// w of the rows, or -1 when the file does not open (nothing changed then).
int readListFile(const std::string& path, ListWindow& window);

// Places a list window on the screen from its rows' width: by right and
// bottom when anchored, else centred.
void placeListWindow(ListWindow& window, int width);

// The list state (rows, column widths, the hit table and the scroll-bar
// values) as the 49,670 bytes parked on the work-file stack, in that order.
void encodeListState(uint8_t out[kListStateBytes]);
void decodeListState(const uint8_t in[kListStateBytes]);

// Set by the list viewer when its file does not open.
extern int16_t listFileMissing;
