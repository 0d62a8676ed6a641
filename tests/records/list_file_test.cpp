/*
 * Checks how a list file becomes the title, rows and column widths of a list window, and where
 * that window is placed. readListFile() takes the first line as title and the first record as the
 * measure for width and columns, fills the global listState, and adjusts the counts in the
 * ListWindow passed to it. The rows keep their contents between calls, which is why blanking them
 * is tested too. The last test saves listState to bytes and restores it.
 */
#include "records/list_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/record_file.h"
#include "tests/records/game_dir.h"

using ListFile = GameDirTest;

namespace {
// The other members are zero, so the window is not anchored.
ListWindow windowOf(int visible) {
    ListWindow w{};
    w.visible = static_cast<int16_t>(visible);
    return w;
}
}  // namespace

TEST_F(ListFile, TwoRecordsGiveFiveRowsAndColumnsFromTheCommas) {
    // The commas of the first record stand at 6 and 9, which gives columns of 6 and 2 bytes; the
    // rest after the last comma gets no width. In the rows they are shown as blanks.
    writeFile("L.DTA", " Name   Sex\r\nAbc   ,x ,1\r\nDef    y  2\r\n");
    ListWindow w = windowOf(8);
    EXPECT_EQ(readListFile("l.dta", w), 11);
    EXPECT_STREQ(w.title, " Name   Sex");
    EXPECT_EQ(w.total, 5);
    EXPECT_EQ(w.visible, 5);
    EXPECT_STREQ(listState.rows[0], "Abc    x  1");
    EXPECT_STREQ(listState.rows[1], "Def    y  2");
    for (int r = 2; r < 5; ++r) EXPECT_EQ(std::string(listState.rows[r]), std::string(11, ' ')) << r;
    EXPECT_EQ(listState.columnWidths[0], 6);
    EXPECT_EQ(listState.columnWidths[1], 2);
    EXPECT_EQ(listState.columnWidths[2], 0);
    EXPECT_EQ(bufferedStreamsOpen(), 0);
}

TEST_F(ListFile, ShortFileAskedForFewRowsStillBlanksFive) {
    // The window always shows five rows; rows left from an earlier list must
    // not show through when the caller asked for fewer.
    for (int r = 0; r < 5; ++r) std::strcpy(listState.rows[r], "stale row text");
    writeFile("S.DTA", "T\nabc\n");
    ListWindow w = windowOf(2);
    readListFile("S.DTA", w);
    EXPECT_EQ(w.visible, 5);
    // Blank rows are as wide as the first record, here the three bytes of "abc".
    for (int r = 1; r < 5; ++r) EXPECT_STREQ(listState.rows[r], "   ") << r;
}

TEST_F(ListFile, FirstRecordWithoutCommasHasNoSeparators) {
    writeFile("N.DTA", "T\nabc\n");
    ListWindow w = windowOf(3);
    readListFile("N.DTA", w);
    EXPECT_EQ(listState.columnWidths[0], 0);
}

TEST_F(ListFile, SixHundredRecordsShowTheFirst571) {
    std::string file = "Title\n";
    for (int i = 0; i < 600; ++i) file += "r" + std::to_string(1000 + i) + "\n";
    writeFile("BIG.DTA", file);
    ListWindow w = windowOf(8);
    readListFile("BIG.DTA", w);
    // Reading stops at 571 records. Names start at r1000, so the last row, 570, holds "r1570".
    EXPECT_EQ(w.total, 571);
    EXPECT_EQ(w.visible, 8);
    EXPECT_STREQ(listState.rows[570], "r1570");
}

TEST_F(ListFile, HostileLinesAreCutNotSpilled) {
    // A first record longer than a line may be, a record longer than the
    // first, and a last line without its line end.
    std::string longLine(120, 'w');
    writeFile("H.DTA", std::string(200, 'T') + "\n" + longLine + "\nshort\n" + longLine + "\nlast");
    ListWindow w = windowOf(6);
    int width = readListFile("H.DTA", w);
    // The first record has 120 bytes but a line is cut at 80, and that becomes the width for the
    // later rows as well.
    EXPECT_EQ(width, 80);
    EXPECT_EQ(std::string(w.title), std::string(80, 'T'));
    EXPECT_STREQ(listState.rows[1], "short");
    EXPECT_EQ(std::string(listState.rows[2]), std::string(80, 'w'));
    EXPECT_STREQ(listState.rows[3], "last");
    // Four records were read; the total is raised to the minimum of five rows.
    EXPECT_EQ(w.total, 5);
}

TEST_F(ListFile, EmptyAndMissingFiles) {
    ListWindow w = windowOf(6);
    // A missing file gives -1 and an empty one 0, so a caller can tell them apart. The empty file
    // still shows five rows.
    EXPECT_EQ(readListFile("NONE.DTA", w), -1);
    writeFile("E.DTA", "");
    EXPECT_EQ(readListFile("E.DTA", w), 0);
    EXPECT_EQ(w.total, 5);
}

TEST_F(ListFile, WindowPlacement) {
    ListWindow w{};
    w.visible = 5;
    placeListWindow(w, 61);
    // A column is 8 pixels wide and a row 20 high: 61 columns take 488, so x is 109 / 2 = 54, and
    // five rows take 100, so y is 116 + 35 = 151.
    EXPECT_EQ(w.x, (597 - 8 * 61) / 2);
    EXPECT_EQ(w.y, (333 - 100) / 2 + 35);
    w.anchored = 1;
    w.right = 600;
    w.bottom = 380;
    placeListWindow(w, 10);
    // An anchored window is placed back from its right and bottom edges instead of centred: x is
    // 477 and y is 248.
    EXPECT_EQ(w.x, 600 - 80 - 43);
    EXPECT_EQ(w.y, 380 - 100 - 32);
}

TEST(ListState, RoundTripsThroughItsBytes) {
    static uint8_t bytes[kListStateBytes];
    std::strcpy(listState.rows[571], "last row");
    listState.columnWidths[29] = 7;
    listState.hits.bottom[122] = 399;
    listState.scrollBar.lowestTop = 123;
    encodeListState(bytes);
    // The values are cleared after encoding, so they can only come back through decodeListState().
    listState.rows[571][0] = 0;
    listState.columnWidths[29] = listState.hits.bottom[122] = listState.scrollBar.lowestTop = 0;
    decodeListState(bytes);
    EXPECT_STREQ(listState.rows[571], "last row");
    EXPECT_EQ(listState.columnWidths[29], 7);
    EXPECT_EQ(listState.hits.bottom[122], 399);
    EXPECT_EQ(listState.scrollBar.lowestTop, 123);
}
