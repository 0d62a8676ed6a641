#include "records/list_file.h"

#include <cstddef>
#include <cstring>

#include "records/record_file.h"

ListState listState;
int16_t listFileMissing = 0;

// A stream is only ever read by the thread that opened it: a line is read
// without taking the stream's lock for every byte.
bool readTextLine(FILE* stream, char* out, int limit, bool textMode) {
    if (limit <= 0) return false;
    int n = 0;
    bool any = false;
    while (n < limit - 1) {
        int c = getc_unlocked(stream);
        if (c == EOF) break;
        any = true;
        if (textMode && c == '\r') {
            int next = getc_unlocked(stream);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, stream);
            }
        }
        out[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    out[n] = '\0';
    return any;
}

namespace {

// Reads a list line; the part of an overlong line beyond the limit is
// skipped, so that it does not come back as a record of its own.
bool readListLine(FILE* stream, char* line) {
    if (!readTextLine(stream, line, kListLineLimit + 1, true)) return false;
    size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] != '\n' && static_cast<int>(n) == kListLineLimit) {
        int c;
        while ((c = std::fgetc(stream)) != EOF && c != '\n') {}
    }
    return true;
}

// Drops a line end (LF, with a CR before it) from a line just read.
void dropLineEnd(char* line) {
    size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') line[--n] = '\0';
    if (n > 0 && line[n - 1] == '\r') line[--n] = '\0';
}

}  // namespace

int readListFile(const std::string& path, ListWindow& window) {
    FILE* stream = openBuffered(path, "rt");
    if (!stream) return -1;
    char line[kListRowBytes];

    // Line 1: the title.
    window.title[0] = '\0';
    if (readListLine(stream, line)) {
        dropLineEnd(line);
        std::memcpy(window.title, line, std::strlen(line) + 1);
    }

    // Line 2: the first record fixes the width of every row.
    listState.rows[0][0] = '\0';
    if (readListLine(stream, line)) {
        dropLineEnd(line);
        std::memcpy(listState.rows[0], line, std::strlen(line) + 1);
    }
    int width = static_cast<int>(std::strlen(listState.rows[0]));

    // Blank rows up to the visible count, so that a short file shows blank rows;
    // at least the five rows that a short file's window always shows.
    int visible = window.visible < 1 ? 1 : (window.visible > kListRows ? kListRows : window.visible);
    for (int r = 1; r < (visible < 5 ? 5 : visible); ++r) {
        std::memset(listState.rows[r], ' ', width);
        listState.rows[r][width] = '\0';
    }

    // Column boundaries from the commas of the first record.
    int columns = 0, start = 0;
    for (int c = 0; c < width; ++c) {
        if (listState.rows[0][c] != ',') continue;
        listState.rows[0][c] = ' ';
        if (columns < kColumnWidthSlots - 1) listState.columnWidths[columns++] = static_cast<int16_t>(c - start);
        start = c + 1;
    }
    listState.columnWidths[columns] = 0;

    // Further records, each cut to the first record's width.
    int total = 1;
    while (total < kListRecordsRead && readListLine(stream, line)) {
        dropLineEnd(line);
        std::memcpy(listState.rows[total], line, std::strlen(line) + 1);
        if (static_cast<int>(std::strlen(listState.rows[total])) > width) listState.rows[total][width] = '\0';
        ++total;
    }
    closeBuffered(stream);

    if (total < visible) visible = total;
    if (total < 5) visible = total = 5;
    window.total = static_cast<int16_t>(total);
    window.visible = static_cast<int16_t>(visible);
    return width;
}

void placeListWindow(ListWindow& window, int width) {
    if (window.anchored) {
        window.x = static_cast<int16_t>(window.right - 8 * width - 43);
        window.y = static_cast<int16_t>(window.bottom - 20 * window.visible - 32);
    } else {
        window.x = static_cast<int16_t>((597 - 8 * width) / 2);
        window.y = static_cast<int16_t>((333 - 20 * window.visible) / 2 + 35);
    }
}

// The fields lie one after the other with nothing between them, so the
// struct's bytes are the parked bytes.
static_assert(sizeof(ListState) == kListStateBytes);
static_assert(offsetof(ListState, columnWidths) == sizeof ListState::rows);
static_assert(offsetof(ListState, hits) == offsetof(ListState, columnWidths) + sizeof ListState::columnWidths);
static_assert(offsetof(ListState, scrollBar) == offsetof(ListState, hits) + sizeof(HitTable));

void encodeListState(uint8_t out[kListStateBytes]) { std::memcpy(out, &listState, kListStateBytes); }

void decodeListState(const uint8_t in[kListStateBytes]) { std::memcpy(&listState, in, kListStateBytes); }
