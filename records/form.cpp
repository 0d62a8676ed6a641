/*
 * Loads a screen template into the shared list rows and writes values over its cells. loadForm
 * comes first, since it replaces whole rows; the placing functions then change only the bytes of
 * their cell, numbers passing through placeText before their leading zeros are blanked.
 */
#include "records/form.h"

#include <cstring>

#include "records/list_file.h"
#include "records/record_file.h"

int loadForm(const std::string& name, int width) {
    FILE* stream = openBuffered(name, "rt");
    if (!stream) return 0;
    if (width < 0) width = 0;
    if (width > kFormLineLimit) width = kFormLineLimit;
    int rows = 0;
    char line[kFormLineLimit + 1];
    while (rows < kListRows && readTextLine(stream, line, kFormLineLimit + 1, true)) {
        std::memcpy(listState.rows[rows], line, std::strlen(line) + 1);
        // A line shorter than width keeps its own earlier terminator.
        listState.rows[rows][width] = '\0';
        ++rows;
    }
    closeBuffered(stream);
    return rows;
}

void placeText(int row, int column, const char* bytes, int n) {
    if (row < 0 || row >= kListRows || column < 0 || n <= 0) return;
    // The row's last byte stays a terminator whatever the cell.
    int room = kListRowBytes - 1 - column;
    if (room <= 0) return;
    std::memcpy(listState.rows[row] + column, bytes, n < room ? n : room);
}

namespace {

void blankLeading(int row, int column, int n) {
    if (row < 0 || row >= kListRows || column < 0) return;
    int last = column + n - 1;
    if (last > kListRowBytes - 2) last = kListRowBytes - 2;
    // Stops before the cell's last byte, so "0000" still shows "   0".
    for (int c = column; c < last; ++c) {
        char& ch = listState.rows[row][c];
        if (ch != '0' && ch != ',') break;
        ch = ' ';
    }
}

}  // namespace

void placeNumber(int row, int column, const char* digits, int n) {
    placeText(row, column, digits, n);
    blankLeading(row, column, n);
}

void formatYen(int row, int column, const char* digits) {
    int length = static_cast<int>(std::strlen(digits));
    if (length == 0) return;
    // Seven digits need 7 + 9 / 3 - 1 = 9 columns, two of them commas.
    int width = length + (length + 2) / 3 - 1;
    char cell[64];
    if (width > static_cast<int>(sizeof cell)) return;
    // Filled from the right, so that the commas fall after every third digit: "0012345" first
    // becomes "0,012,345", and placeNumber then blanks its front.
    int at = width;
    for (int i = 0; i < length; ++i) {
        if (i > 0 && i % 3 == 0) cell[--at] = ',';
        cell[--at] = digits[length - 1 - i];
    }
    placeNumber(row, column, cell, width);
}
