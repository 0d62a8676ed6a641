/*
 * Checks how a form file is loaded into the rows of listState and how texts and numbers are then
 * set into cells of those rows. The loading tests need a file and run in a directory of their own,
 * while the cell tests work on the rows directly. The rows are global and outlive a test, so each
 * test first sets up the ones it reads.
 */
#include "records/form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/list_file.h"
#include "tests/records/game_dir.h"

using Form = GameDirTest;

TEST_F(Form, LinesAreCutAtTheFormWidth) {
    // The file is written in lower case and loaded in upper case, so the name must be found
    // regardless of case.
    writeFile("k.frm", "0123456789ABC\r\nab\r\n");
    EXPECT_EQ(loadForm("K.FRM", 10), 2);
    EXPECT_STREQ(listState.rows[0], "0123456789");
    EXPECT_STREQ(listState.rows[1], "ab\n");  // a shorter line keeps its line end
}

TEST_F(Form, MissingFormLeavesTheRows) {
    std::strcpy(listState.rows[0], "kept");
    EXPECT_EQ(loadForm("none.frm", 10), 0);
    EXPECT_STREQ(listState.rows[0], "kept");
}

// Leading zeros become blanks but the last digit stays, so "000" shows one 0. Yen amounts also get
// commas and a wider cell: seven digits take nine columns, "0012345" giving "   12,345".
TEST(FormCells, NumbersAndYen) {
    struct Case {
        bool yen;
        const char* digits;
        const char* shown;
    } cases[] = {
        {false, "0012", "  12"},        {false, "000", "  0"},
        {false, "0000", "   0"},        {false, "1200", "1200"},
        {true, "0012345", "   12,345"}, {true, "0000000", "        0"},
        {true, "1234567", "1,234,567"}, {true, "7", "7"},
        {true, "000123", "    123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        std::memset(listState.rows[3], '#', 20);
        listState.rows[3][20] = '\0';
        if (c.yen) formatYen(3, 2, c.digits);
        else placeNumber(3, 2, c.digits, static_cast<int>(std::strlen(c.digits)));
        std::string row = listState.rows[3];
        size_t n = std::strlen(c.shown);
        EXPECT_EQ(row.substr(2, n), c.shown);
        EXPECT_EQ(row.substr(0, 2), "##");
        EXPECT_EQ(row[2 + n], '#');  // the template after the cell stays
    }
}

TEST(FormCells, CellsPastTheRowAreCut) {
    listState.rows[0][kListRowBytes - 1] = '\0';
    // Ten bytes from column 80 would run to column 89; what does not fit is dropped and the
    // terminator at the row's end survives.
    placeText(0, 80, "abcdefghij", 10);
    EXPECT_EQ(listState.rows[0][kListRowBytes - 1], '\0');
    placeText(kListRows, 0, "x", 1);  // no such row: nothing happens
}
