// Form templates: text files of one screen row per line, loaded into the
// shared row buffer, whose fixed cells (row, column in bytes) the record
// screens fill with values.
#pragma once
#include <string>

constexpr int kFormLineLimit = 84;    // characters read of one template line
constexpr int kHorseFormWidth = 74;   // "kyosoba.frm"
constexpr int kPersonFormWidth = 70;  // "kishu.frm", "chokyosi.frm"

// Reads the template into the list rows 0, 1, 2, ... until its end, each row cut
// with a NUL at width. A template that does not open leaves the rows as
// they were. Returns the number of rows read (0 when it did not open).
int loadForm(const std::string& name, int width);

// Copies n bytes into a row at a column; adds no terminator, so the
// template after the cell stays. Cells beyond the row buffer are cut.
void placeText(int row, int column, const char* bytes, int n);
// Like placeText; then every leading '0' or ',' of the cell except its last
// byte becomes a blank ("0012" shows "  12").
void placeNumber(int row, int column, const char* digits, int n);
// Writes decimal digits with a ',' after every third digit from the right,
// length + (length + 2) / 3 - 1 columns, leading zeros and commas blanked
// ("0012345" shows "   12,345").
void formatYen(int row, int column, const char* digits);
