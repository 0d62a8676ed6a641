/*
 * Turns the UTF-8 sources of the game's texts into its Shift-JIS files: conversations, glossary
 * and form templates. writeTexts runs the three writers in turn and stops at the first error,
 * which names the source file and, where it can, the line. Conversations and glossary entries go
 * through buildText, which lays source lines out for a dialog of fixed width and checks the
 * limits; forms are only checked against their size. Separately, formCells lists the places on
 * each form that receive values, as row, column and width in bytes.
 */
#include "tools/turfgen/texts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/console.h"

namespace texts {

// Each row gives the first and last message number and the source name. The number just before a
// group's first message holds its heading: 2 to 6 has its heading at 1, and 8 to 12 at 7. Together
// the groups and headings cover 1 to 104 without a gap, which writeConversations relies on.
const MessageGroup kConversationGroups[kMessageGroups] = {
    {2, 6, "00-jockey-training"},
    {8, 12, "01-jockey-hell"},
    {14, 18, "02-jockey-mind"},
    {20, 23, "03-jockey-relax"},
    {25, 29, "04-jockey-date"},
    {31, 34, "05-jockey-drink"},
    {36, 49, "06-owner"},
    {51, 60, "07-secretary"},
    {62, 67, "08-trainer"},
    {69, 73, "09-tipster-numbers"},
    {75, 79, "10-tipster-bones"},
    {81, 86, "11-tipster-stars"},
    {88, 92, "12-tipster-doubling"},
    {94, 98, "13-tipster-longshot"},
    {100, 104, "14-tipster-inside"},
};

// The name serves three times: for the source file, for the output file and for the choice in
// formCells. Its case matters there, and a new form needs a branch in formCells to get any cells.
const FormSpec kForms[kFormCount] = {
    {"kyosoba.frm", 147, 74, 84}, {"kishu.frm", 84, 70, 84},   {"chokyosi.frm", 63, 70, 84},
    {"denma.frm", 21, 75, 84},    {"seiseki.frm", 63, 74, 84}, {"sinbun.frm", 21, 47, 84},
    {"odds01.frm", 20, 72, 81},   {"odds02.frm", 20, 72, 81},  {"HAITO.FRM", 17, 40, 80},
};

// The bytes between the two ranges, 0xA0 to 0xDF, are single-byte ones, among them the half-width
// katakana.
bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Breaks Shift-JIS text into lines of width bytes without cutting a double-byte character in two.
// Text that ends exactly at the edge makes no further empty line, and empty text makes no line at
// all.
std::vector<std::string> wrapLines(std::string_view s, int width) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < s.size();) {
        if (static_cast<int>(cur.size()) == width) {
            lines.push_back(cur);
            cur.clear();
        }
        // A lead byte at the very end of the text has no partner and is taken as a single byte,
        // which keeps the read below inside the text.
        bool pair = isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size();
        // Only one byte is left on the line, so it is filled with a blank and the character starts
        // the next line. With width 4, "abc" and a double-byte character give "abc " and then the
        // character. The blank exists only in the returned lines, not in the text itself.
        if (pair && static_cast<int>(cur.size()) == width - 1) {
            cur += ' ';
            lines.push_back(cur);
            cur.clear();
        }
        cur += s[i++];
        if (pair) cur += s[i++];
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

// On failure bad receives the offending character for the error message; out has been overwritten
// by then and is of use only when the result is true.
bool toSjis(std::string_view utf8, std::string& out, std::string& bad) {
    out = plat::utf8ToSjis(utf8);
    // A character without a Shift-JIS form comes out as '?', so an unchanged number of question
    // marks means that everything was converted. Counting bytes is enough, because '?' is never
    // the second byte of a Shift-JIS pair.
    if (std::count(out.begin(), out.end(), '?') == std::count(utf8.begin(), utf8.end(), '?')) return true;
    // Find the character that has no Shift-JIS form.
    for (size_t i = 0; i < utf8.size();) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        // The first byte tells the length of a UTF-8 character: 0xE3, for one, gives 14 when
        // shifted by 4, so 3 bytes. A stray continuation byte counts as 1, so the loop keeps
        // moving.
        size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        // A character cut off at the end of the text is limited to the bytes that remain.
        len = std::min(len, utf8.size() - i);
        std::string_view ch = utf8.substr(i, len);
        if (ch != "?" && plat::utf8ToSjis(ch) == "?") {
            bad = std::string(ch);
            return false;
        }
        i += len;
    }
    // Reached when the counts differ but no character fails when converted alone.
    bad = "?";
    return false;
}

// ---------------------------------------------------------------- form cells

namespace {

using Cells = std::vector<FormCell>;

// Rows and columns count from 0, and column and width are in bytes, so a double-byte character
// takes two columns.
void add(Cells& c, int row, int column, int width, const char* what) { c.push_back({row, column, width, what}); }

// The six counters, their sum and the two ratios of a statistics row.
void statRow(Cells& c, int row) {
    // The counters start at columns 10, 16, 22, 28, 34 and 40, each 5 wide with one column between
    // them; the last ends at column 44, before the sum at 47.
    for (int k = 0; k < 6; ++k) add(c, row, 10 + 6 * k, 5, "counter");
    add(c, row, 47, 6, "sum");
    add(c, row, 56, 5, "win ratio");
    add(c, row, 64, 5, "top-two ratio");
}

// Three rows, 7 to 9, at the same place on the jockey and the trainer form; a change here moves
// them on both.
void gradedWins(Cells& c) {
    for (int r = 7; r <= 9; ++r) {
        add(c, r, 0, 2, "year");
        add(c, r, 4, 1, "meeting");
        add(c, r, 7, 4, "racecourse");
        add(c, r, 11, 1, "day");
        add(c, r, 14, 2, "race number");
        add(c, r, 20, 22, "race name");
        add(c, r, 43, 4, "grade");
        add(c, r, 50, 18, "horse");
    }
}

// The two forms share this head except for the licence, which only the jockey form has.
void personHead(Cells& c, bool jockey) {
    add(c, 0, 0, 16, "name");
    add(c, 0, 19, 4, "stable");
    if (jockey) add(c, 0, 44, 8, "licence");
    add(c, 0, 53, 2, "changed year");
    add(c, 0, 57, 2, "changed month");
    add(c, 0, 61, 2, "changed day");
    add(c, 1, 8, 20, "form text");
    add(c, 1, 54, 14, "flat prize");
    add(c, 2, 12, 2, "two-character field");
    add(c, 2, 54, 14, "jump prize");
}

// The upper heading of each form carries month and day; the one for the other year is called
// without them.
void yearHeading(Cells& c, int row, bool withDate) {
    add(c, row, 31, 2, "year");
    add(c, row, 45, 2, "year");
    if (withDate) {
        add(c, row, 49, 2, "month");
        add(c, row, 53, 2, "day");
    }
}

Cells racehorseCells() {
    Cells c;
    add(c, 0, 58, 2, "changed year");
    add(c, 0, 62, 2, "changed month");
    add(c, 0, 66, 2, "changed day");
    add(c, 1, 0, 18, "name");
    add(c, 1, 20, 6, "breed");
    add(c, 1, 28, 2, "sex");
    add(c, 1, 32, 2, "birth year");
    add(c, 1, 36, 2, "birth month");
    add(c, 1, 40, 2, "birth day");
    add(c, 1, 48, 2, "age");
    add(c, 1, 54, 6, "coat");
    add(c, 1, 67, 4, "stable");
    add(c, 2, 3, 18, "sire");
    add(c, 3, 3, 18, "dam");
    add(c, 3, 28, 18, "pedigree 2");
    add(c, 4, 28, 18, "pedigree 3");
    add(c, 4, 55, 18, "pedigree 4");
    add(c, 5, 55, 18, "pedigree 5");
    add(c, 9, 14, 18, "form text 29");
    add(c, 11, 14, 20, "owner");
    add(c, 13, 14, 20, "form text 48");
    add(c, 15, 14, 16, "form text 100");
    add(c, 17, 15, 13, "counted prize");
    add(c, 19, 15, 13, "earnings");
    // The totals on row 8 stand over the counters of rows 9 to 20 and use the same four columns:
    // 48, 55, 62 and 69.
    for (int k = 0; k < 4; ++k) add(c, 8, 48 + 7 * k, 3, "total");
    for (int i = 0; i < 12; ++i)
        for (int k = 0; k < 4; ++k) add(c, 9 + i, 48 + 7 * k, 3, "counter");
    // The three race-history pages.
    const int pageRow[3] = {23, 44, 65};
    for (int page = 0; page < 3; ++page) {
        for (int i = 0; i < 16; ++i) {
            // The sixteen races stand in groups of five, five and six with a free row between
            // them. On the first page, race 4 is on row 27, race 5 on row 29, race 10 on row 35
            // and race 15 on row 40.
            int r = pageRow[page] + i + (i >= 5) + (i >= 10);
            add(c, r, 0, 2, "year");
            add(c, r, 3, 2, "month");
            add(c, r, 6, 2, "day");
            // The date is repeated on each page, and the remaining columns are divided among the
            // three.
            if (page == 0) {
                add(c, r, 9, 1, "meeting");
                add(c, r, 12, 4, "racecourse");
                add(c, r, 16, 1, "meeting day");
                add(c, r, 20, 2, "race number");
                add(c, r, 27, 40, "race name");
            } else if (page == 1) {
                add(c, r, 26, 5, "distance");
                add(c, r, 33, 2, "runners");
                add(c, r, 38, 1, "bracket");
                add(c, r, 42, 2, "horse number");
                add(c, r, 47, 2, "place");
                add(c, r, 52, 1, "minutes");
                add(c, r, 54, 2, "seconds");
                add(c, r, 57, 1, "tenths");
                add(c, r, 59, 2, "popularity");
                add(c, r, 64, 4, "weather");
                add(c, r, 69, 4, "going");
            } else {
                add(c, r, 26, 16, "jockey");
                add(c, r, 43, 2, "weight");
                add(c, r, 46, 1, "weight tenths");
                add(c, r, 48, 3, "body weight");
                add(c, r, 53, 4, "weather");
                add(c, r, 58, 4, "going");
                add(c, r, 63, 10, "track");
            }
        }
    }
    // The three aptitude charts.
    const int chartRow[3] = {89, 110, 131};
    // Unlike the history pages, the charts have sixteen rows without gaps. The rows above p belong
    // to the chart's own head, so the first chart's rows end at 104 and the second's head begins
    // at 106; the last chart ends at row 146.
    for (int chart = 0; chart < 3; ++chart) {
        int p = chartRow[chart];
        add(c, p - 4, 0, 18, "name");
        add(c, p - 4, 65, 2, "changed month");
        add(c, p - 4, 69, 2, "changed day");
        if (chart == 2) add(c, p - 2, 43, 3, "average body weight");
        for (int i = 0; i < 16; ++i) {
            int r = p + i;
            add(c, r, 0, 2, "year");
            add(c, r, 3, 2, "month");
            add(c, r, 6, 2, "day");
            add(c, r, 10, 4, "racecourse");
            add(c, r, 16, 10, "track");
            if (chart == 0) {
                for (int g = 0; g < 4; ++g) add(c, r, 32 + 7 * g, 4, "place by going");
                add(c, r, 62, 5, "distance");
                add(c, r, 71, 3, "body weight");
            } else if (chart == 1) {
                for (int b = 0; b < 6; ++b) add(c, r, 30 + 6 * b, 4, "place by distance");
                add(c, r, 66, 2, "going");
                add(c, r, 71, 3, "body weight");
            } else {
                // Seven bands lie around the middle one at column 44: band -3 is at column 29 and
                // band 3 at 59.
                for (int band = -3; band <= 3; ++band) add(c, r, 44 + 5 * band, 4, "place by body weight");
                add(c, r, 64, 2, "going");
                add(c, r, 68, 5, "distance");
            }
        }
    }
    return c;
}

Cells jockeyCells() {
    Cells c;
    personHead(c, true);
    for (int r = 4; r <= 5; ++r) {
        add(c, r, 8, 2, "year");
        add(c, r, 12, 2, "month");
        add(c, r, 16, 2, "day");
        add(c, r, 22, 1, "meeting");
        add(c, r, 25, 4, "racecourse");
        add(c, r, 29, 1, "meeting day");
        add(c, r, 32, 2, "race number");
        add(c, r, 36, 2, "runners");
        // Only the first of the two rows has a place; the other columns are the same for both.
        if (r == 4) add(c, r, 40, 2, "place");
        add(c, r, 46, 18, "horse");
        add(c, r, 65, 4, "flat or jump");
    }
    gradedWins(c);
    for (int r = 12; r <= 20; ++r) statRow(c, r);
    yearHeading(c, 22, true);
    for (int i = 0; i < 6; ++i) statRow(c, 25 + i);
    yearHeading(c, 32, false);
    for (int i = 0; i < 6; ++i) statRow(c, 35 + i);
    // One cell takes the whole heading: columns 30 to 57 span every column that yearHeading fills,
    // from the year at 31 to the day that ends at 54.
    add(c, 42, 30, 28, "copy of this year's heading");
    for (int i = 0; i < 18; ++i) statRow(c, 44 + i);
    add(c, 63, 30, 28, "copy of last year's heading");
    for (int i = 0; i < 18; ++i) statRow(c, 65 + i);
    return c;
}

Cells trainerCells() {
    Cells c;
    personHead(c, false);
    add(c, 4, 20, 2, "two-digit field 67");
    add(c, 5, 20, 2, "two-digit field 73");
    gradedWins(c);
    for (int r = 12; r <= 20; ++r) statRow(c, r);
    yearHeading(c, 21, true);
    // Two blocks of eighteen rows, 23 to 40 and 44 to 61, each below its own year heading.
    for (int i = 0; i < 18; ++i) statRow(c, 23 + i);
    yearHeading(c, 42, false);
    for (int i = 0; i < 18; ++i) statRow(c, 44 + i);
    return c;
}

// The race card's text grid (row, column) is the form's (line + 1, byte + 1).
Cells raceCardCells() {
    Cells c;
    add(c, 0, 0, 3, "close button");
    add(c, 0, 29, 16, "title");
    add(c, 1, 0, 2, "year");
    add(c, 1, 4, 1, "meeting");
    add(c, 1, 7, 4, "racecourse");
    add(c, 1, 11, 1, "meeting day");
    add(c, 1, 15, 4, "race number");
    add(c, 1, 22, 2, "month");
    add(c, 1, 26, 2, "day");
    add(c, 1, 31, 2, "weekday");
    add(c, 1, 51, 2, "runners");
    add(c, 1, 57, 5, "distance");
    add(c, 1, 65, 10, "track");
    add(c, 2, 0, 18, "race type");
    add(c, 2, 29, 40, "race name");
    // The brackets are cells of their own beside the grade. They begin right after the race name,
    // which ends at column 68.
    add(c, 2, 69, 1, "(");
    add(c, 2, 70, 4, "grade");
    add(c, 2, 74, 1, ")");
    for (int i = 0; i < 16; ++i) {
        int r = 4 + i;
        add(c, r, 0, 2, "bracket");
        add(c, r, 3, 2, "horse number");
        add(c, r, 7, 18, "horse field");
        add(c, r, 27, 24, "jockey field");
        add(c, r, 53, 16, "trainer field");
        add(c, r, 71, 3, "body weight");
        add(c, r, 74, 1, "K");
    }
    return c;
}

Cells resultsCells() {
    Cells c;
    add(c, 1, 2, 4, "year");
    add(c, 1, 9, 2, "meeting");
    add(c, 1, 14, 4, "racecourse");
    add(c, 1, 18, 2, "meeting day");
    add(c, 1, 23, 2, "race number");
    add(c, 1, 28, 2, "month");
    add(c, 1, 32, 2, "day");
    add(c, 1, 37, 2, "weekday");
    add(c, 2, 2, 40, "race name");
    add(c, 3, 2, 18, "race type");
    add(c, 3, 21, 6, "class");
    add(c, 4, 2, 10, "track");
    add(c, 4, 18, 4, "weather");
    add(c, 4, 24, 4, "going");
    add(c, 5, 2, 6, "weight rule");
    add(c, 5, 10, 5, "distance");
    add(c, 5, 19, 2, "runners");
    add(c, 6, 2, 16, "race symbols");
    for (int k = 0; k < 5; ++k) {
        add(c, 4 + k, 42, 6, "prize");
        add(c, 4 + k, 59, 6, "extra prize");
    }
    add(c, 9, 10, 4, "last four furlongs");
    add(c, 9, 24, 4, "last three furlongs");
    add(c, 11, 4, 64, "split times 1-13");
    add(c, 12, 4, 59, "split times 14-25");
    add(c, 15, 12, 4, "win number");
    add(c, 15, 18, 9, "win payout");
    // Three number and payout pairs stand side by side, 20 columns apart: the numbers at 12, 32
    // and 52, the payouts at 18, 38 and 58.
    for (int j = 0; j < 3; ++j) {
        add(c, 16, 12 + 20 * j, 4, "place number");
        add(c, 16, 18 + 20 * j, 9, "place payout");
    }
    add(c, 18, 12, 6, "bracket pair");
    add(c, 18, 18, 9, "bracket payout");
    add(c, 19, 12, 15, "quinella pair and payout");
    // The race heading appears twice, above each half of the runners' table, with its second line
    // on row h + 1.
    for (int h : {22, 43}) {
        add(c, h, 2, 4, "year");
        add(c, h, 8, 2, "meeting");
        add(c, h, 12, 4, "racecourse");
        add(c, h, 16, 2, "meeting day");
        add(c, h, 20, 2, "race number");
        add(c, h, 24, 2, "month");
        add(c, h, 28, 2, "day");
        add(c, h, 33, 2, "weekday");
        add(c, h, 37, 18, "race type");
        add(c, h, 57, 6, "class");
        add(c, h + 1, 11, 6, "weight rule");
        add(c, h + 1, 19, 5, "distance");
        add(c, h + 1, 28, 2, "runners");
        add(c, h + 1, 34, 10, "track");
        add(c, h + 1, 51, 4, "weather");
        add(c, h + 1, 57, 4, "going");
    }
    // A runner's line is too long for the form and is split: runner j has row 26 + j in the first
    // half and 47 + j in the second, so both must use the same order.
    for (int j = 0; j < 16; ++j) {
        int r = 26 + j;
        add(c, r, 0, 4, "place");
        add(c, r, 6, 2, "bracket");
        add(c, r, 10, 2, "horse number");
        add(c, r, 14, 18, "name");
        add(c, r, 34, 2, "sex");
        add(c, r, 37, 2, "age");
        add(c, r, 41, 4, "weight");
        add(c, r, 47, 16, "jockey");
        // The time is three cells; columns 64 and 67 between them are not covered and keep what
        // the template has there.
        add(c, r, 63, 1, "time minutes");
        add(c, r, 65, 2, "time seconds");
        add(c, r, 68, 1, "time tenths");
        r = 47 + j;
        add(c, r, 2, 6, "margin");
        add(c, r, 10, 3, "body weight");
        add(c, r, 17, 2, "popularity");
        add(c, r, 20, 10, "betting weight");
        for (int k = 0; k < 4; ++k) add(c, r, 32 + 3 * k, 2, "passing position");
        add(c, r, 50, 4, "final stretch");
        add(c, r, 57, 16, "trainer");
    }
    return c;
}

Cells newspaperCells() {
    Cells c;
    add(c, 2, 0, 2, "age");
    add(c, 2, 3, 2, "sex");
    add(c, 2, 6, 18, "sire");
    add(c, 2, 25, 18, "dam");
    add(c, 5, 0, 20, "owner");
    add(c, 5, 33, 13, "counted prize");
    for (int r = 8; r <= 13; ++r)
        for (int i = 0; i < 4; ++i) add(c, r, 18 + 7 * i, 3, "count");
    // Pairs of column and width, all on row 16. The last one ends at column 46.
    const int last[][2] = {{0, 2},  {2, 2},  {4, 2},  {8, 1},  {10, 4}, {16, 1}, {18, 2}, {21, 4},
                           {26, 2}, {30, 1}, {32, 2}, {35, 3}, {38, 1}, {40, 2}, {43, 1}, {45, 2}};
    for (auto& f : last) add(c, 16, f[0], f[1], "last race");
    add(c, 19, 0, 4, "weather");
    add(c, 19, 5, 4, "going");
    add(c, 19, 10, 16, "jockey");
    add(c, 19, 27, 2, "weight");
    add(c, 19, 30, 1, "weight tenths");
    add(c, 19, 32, 3, "body weight");
    add(c, 19, 37, 10, "track");
    return c;
}

void oddsHeading(Cells& c) {
    add(c, 0, 2, 2, "race number");
    add(c, 0, 12, 34, "race name");
    add(c, 0, 47, 4, "distance");
    add(c, 0, 55, 10, "track");
    add(c, 0, 66, 4, "going");
    add(c, 2, 1, 16, "page and mode buttons");
}

// Cells stand at x = 28 + 8 * byte and y = 58 + 16 * line of the window.
Cells oddsPage0Cells() {
    Cells c;
    oddsHeading(c);
    for (int i = 0; i < 4; ++i)
        for (int r = 0; r <= 7 - i; ++r) add(c, 4 + r, 3 + 12 * i, 7, "bracket quinella");
    // Each pair is a first bracket and the column it goes in, and r runs over the second bracket
    // up to 8. Bracket 5 fills rows 10 to 13 of column 3, while bracket 8 has only row 13 of
    // column 0. These 10 cells and the 26 above make the 36 pairs of eight brackets, equal ones
    // included.
    const int lower[4][2] = {{5, 3}, {6, 2}, {7, 1}, {8, 0}};
    for (auto& f : lower)
        for (int r = f[0]; r <= 8; ++r) add(c, 5 + r, 3 + 12 * f[1], 7, "bracket quinella");
    for (int h = 1; h <= 16; ++h) {
        add(c, 2 + h, 53, 5, "win");
        add(c, 2 + h, 63, 7, "place");
    }
    return c;
}

Cells oddsPage1Cells() {
    Cells c;
    oddsHeading(c);
    for (int col = 0; col < 8; ++col) {
        // The upper part of column col has 15 - col cells, and the lower part, from the second
        // column on, has col cells, so each column holds 15. Column 1 has rows 4 to 17 and then
        // row 19. Together that is 120 cells, the number of pairs among sixteen horses.
        for (int r = 0; r <= 14 - col; ++r) add(c, 4 + r, 3 + 9 * col, 5, "quinella");
        if (col == 0) continue;
        for (int r = 17 - col; r <= 16; ++r) add(c, 3 + r, 3 + 9 * col, 5, "quinella");
    }
    return c;
}

Cells payoutCells() {
    Cells c;
    add(c, 3, 8, 2, "win horse");
    for (int r : {5, 7, 9}) add(c, r, 8, 2, "place horse");
    add(c, 11, 8, 2, "bracket");
    add(c, 11, 12, 2, "bracket");
    add(c, 13, 8, 2, "quinella horse");
    add(c, 13, 12, 2, "quinella horse");
    // The rows 3, 5, 7, 9, 11 and 13 are those of the numbers above: win, three places, bracket
    // and quinella.
    for (int i = 0; i < 6; ++i) {
        add(c, 2 * i + 3, 17, 5, "payout");
        add(c, 2 * i + 3, 25, 5, "winning stake");
    }
    add(c, 15, 21, 15, "total");
    return c;
}

}  // namespace

// The match is exact, case included; an unknown name gives an empty list, not an error.
std::vector<FormCell> formCells(const FormSpec& form) {
    std::string n = form.name;
    if (n == "kyosoba.frm") return racehorseCells();
    if (n == "kishu.frm") return jockeyCells();
    if (n == "chokyosi.frm") return trainerCells();
    if (n == "denma.frm") return raceCardCells();
    if (n == "seiseki.frm") return resultsCells();
    if (n == "sinbun.frm") return newspaperCells();
    if (n == "odds01.frm") return oddsPage0Cells();
    if (n == "odds02.frm") return oddsPage1Cells();
    if (n == "HAITO.FRM") return payoutCells();
    return {};
}

// ---------------------------------------------------------------- writer

namespace {

// The number counts from 1 and stays with the text, so that an error found later can still name
// its source line.
struct SourceLine {
    int number;
    std::string text;
};

bool readSource(const std::string& path, std::vector<SourceLine>& lines, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The file is read as binary, so a source with CR LF line ends would otherwise keep the CR
        // as part of its text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back({number, line});
    }
    return true;
}

std::string where(const std::string& path, int line) { return path + ":" + std::to_string(line) + ": "; }

bool convertLine(const std::string& path, const SourceLine& l, std::string& out, std::string& error) {
    std::string bad;
    if (toSjis(l.text, out, bad)) return true;
    error = where(path, l.number) + "\"" + bad + "\" has no Shift-JIS form";
    return false;
}

// Joins a text's source lines; each source line after the first begins a
// new line of the dialog (the one before it is filled up with blanks).
bool buildText(const std::string& path, const std::vector<SourceLine>& block, int wrap, std::string& out,
               std::string& error) {
    out.clear();
    for (size_t i = 0; i < block.size(); ++i) {
        std::string s;
        if (!convertLine(path, block[i], s, error)) return false;
        out += s;
        if (i + 1 < block.size()) {
            // The text so far is wrapped again as a whole, since the blanks that wrapLines puts
            // before a double-byte character are not in out, and its size alone would not tell how
            // full the last line is.
            auto lines = wrapLines(out, wrap);
            int used = lines.empty() ? 0 : static_cast<int>(lines.back().size());
            // With a wrap of 40 and 25 bytes on the last line, 15 blanks are added and the next
            // source line starts at the left edge. A line that is already full needs none.
            if (used > 0 && used < wrap) out.append(wrap - used, ' ');
        }
    }
    int first = block.empty() ? 0 : block.front().number;
    // The limit applies to the stored bytes, with the blanks added above.
    if (static_cast<int>(out.size()) > kMessageByteLimit) {
        error = where(path, first) + "text is " + std::to_string(out.size()) + " bytes, more than " +
                std::to_string(kMessageByteLimit);
        return false;
    }
    int lines = static_cast<int>(wrapLines(out, wrap).size());
    if (lines > kDialogLineLimit) {
        error = where(path, first) + "text makes " + std::to_string(lines) + " lines of " + std::to_string(wrap) +
                " bytes, more than the dialog's " + std::to_string(kDialogLineLimit);
        return false;
    }
    if (out.empty()) {
        error = where(path, first) + "empty text";
        return false;
    }
    return true;
}

// Only a '#' in the first column makes a comment; one after a blank is text.
bool isComment(const std::string& s) { return !s.empty() && s[0] == '#'; }
bool isBlank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// Writes the low byte first whatever the host's byte order: 0x0102 becomes 02 01 00 00.
void putLE32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool writeFile(const std::string& path, const std::string& bytes, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": cannot be written";
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed before ok is looked at, so a short write does not leave it open.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) error = path + ": cannot be written";
    return ok;
}

// A conversation file: "# ..." comments, one "= heading" line, then the
// messages, each a block of lines separated by blank lines.
bool readGroup(const std::string& path, std::string& heading, std::vector<std::string>& messages, std::string& error) {
    std::vector<SourceLine> lines;
    if (!readSource(path, lines, error)) return false;
    std::vector<SourceLine> block;
    bool haveHeading = false;
    // Turns the collected lines into one message. An empty block is no error, so several blank
    // lines in a row separate messages just as one does.
    auto flush = [&]() {
        if (block.empty()) return true;
        std::string text;
        if (!buildText(path, block, kConversationWrap, text, error)) return false;
        messages.push_back(text);
        block.clear();
        return true;
    };
    for (const auto& l : lines) {
        // A comment inside a message is dropped without ending the message.
        if (isComment(l.text)) continue;
        if (isBlank(l.text)) {
            if (!flush()) return false;
            continue;
        }
        if (l.text.rfind("= ", 0) == 0) {
            // The block is tested as well as the messages, because text directly above the heading
            // has not been flushed yet.
            if (haveHeading || !block.empty() || !messages.empty()) {
                error = where(path, l.number) + "the heading comes once, before the messages";
                return false;
            }
            std::string bad;
            if (!toSjis(l.text.substr(2), heading, bad)) {
                error = where(path, l.number) + "\"" + bad + "\" has no Shift-JIS form";
                return false;
            }
            haveHeading = true;
            continue;
        }
        block.push_back(l);
    }
    // The last message may have no blank line after it.
    if (!flush()) return false;
    if (!haveHeading) {
        error = path + ": no \"= heading\" line";
        return false;
    }
    return true;
}

bool writeConversations(const std::string& src, const std::string& out, std::string& error) {
    // Indexed by message number; element 0 stays unused.
    std::vector<std::string> byNumber(kConversationMessages + 1);
    std::vector<bool> filled(kConversationMessages + 1, false);
    for (const auto& g : kConversationGroups) {
        std::string path = src + "/kaiwa/" + g.source + ".txt";
        std::string heading;
        std::vector<std::string> messages;
        if (!readGroup(path, heading, messages, error)) return false;
        // The count must match exactly, since a missing or extra message would shift the numbers
        // of those after it within the group.
        int want = g.last - g.first + 1;
        if (static_cast<int>(messages.size()) != want) {
            error = path + ": " + std::to_string(messages.size()) + " messages, the group holds " +
                    std::to_string(want) + " (" + std::to_string(g.first) + " to " + std::to_string(g.last) + ")";
            return false;
        }
        byNumber[g.first - 1] = heading;
        filled[g.first - 1] = true;
        for (int i = 0; i < want; ++i) {
            byNumber[g.first + i] = messages[i];
            filled[g.first + i] = true;
        }
    }
    std::string dta, idx;
    for (int n = 1; n <= kConversationMessages; ++n) {
        if (!filled[n]) {
            error = "message " + std::to_string(n) + " belongs to no group and no heading";
            return false;
        }
        // The offset is taken before the message is added. Messages of 10 and 20 bytes start at 0
        // and 12, because the line end counts too.
        putLE32(idx, static_cast<uint32_t>(dta.size()));
        dta += byNumber[n];
        dta += "\r\n";
    }
    return writeFile(out + "/KAIWA.DTA", dta, error) && writeFile(out + "/KAIWA.IDX", idx, error);
}

// Fills up only and never cuts; writeGlossary has checked the widths before it calls this.
std::string padded(const std::string& s, int width) {
    std::string r = s;
    if (static_cast<int>(r.size()) < width) r.append(width - r.size(), ' ');
    return r;
}

// The glossary: "= term / category" opens an entry; the lines up to the next
// entry are its explanation, each beginning a new line of the dialog.
bool writeGlossary(const std::string& src, const std::string& out, std::string& error) {
    std::string path = src + "/yougo.txt";
    std::vector<SourceLine> lines;
    if (!readSource(path, lines, error)) return false;
    struct Entry {
        std::string term, category, text;
        int line;
        std::vector<SourceLine> block;
    };
    std::vector<Entry> entries;
    for (const auto& l : lines) {
        // Blank lines are skipped here and do not divide anything; only the next "= " line ends an
        // entry.
        if (isComment(l.text) || isBlank(l.text)) continue;
        if (l.text.rfind("= ", 0) == 0) {
            std::string head = l.text.substr(2);
            // The first slash with a blank on each side divides term and category, so a slash
            // without blanks can be part of a term.
            size_t slash = head.find(" / ");
            if (slash == std::string::npos) {
                error = where(path, l.number) + "an entry reads \"= term / category\"";
                return false;
            }
            Entry e;
            e.line = l.number;
            std::string bad;
            if (!toSjis(head.substr(0, slash), e.term, bad) || !toSjis(head.substr(slash + 3), e.category, bad)) {
                error = where(path, l.number) + "\"" + bad + "\" has no Shift-JIS form";
                return false;
            }
            // The widths are checked on the Shift-JIS form, as the columns of YOUGO.TTL are
            // counted in bytes.
            if (static_cast<int>(e.term.size()) > kTermWidth || static_cast<int>(e.category.size()) > kCategoryWidth) {
                error = where(path, l.number) + "term longer than " + std::to_string(kTermWidth) +
                        " bytes or category longer than " + std::to_string(kCategoryWidth);
                return false;
            }
            entries.push_back(e);
            continue;
        }
        if (entries.empty()) {
            error = where(path, l.number) + "text before the first \"= term / category\"";
            return false;
        }
        entries.back().block.push_back(l);
    }
    if (static_cast<int>(entries.size()) < kGlossaryMinTerms) {
        error =
            path + ": " + std::to_string(entries.size()) + " terms, fewer than " + std::to_string(kGlossaryMinTerms);
        return false;
    }
    std::string ttl, dta, idx, bad;
    std::string title;
    if (!toSjis(" 用      語      分  類", title, bad)) return false;
    // The title is the first line of YOUGO.TTL but has no offset in YOUGO.IDX, so entry i is line
    // i + 1 of the one and the four bytes from 4 * i of the other.
    ttl = title + "\r\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        if (e.block.empty()) {
            error = where(path, e.line) + "entry without explanation";
            return false;
        }
        if (!buildText(path, e.block, kGlossaryWrap, e.text, error)) return false;
        // The first entry has a comma where the others have a blank; either is one byte, so the
        // category column stays in line.
        ttl += padded(e.term, kTermWidth) + (i == 0 ? "," : " ") + padded(e.category, kCategoryWidth) + "\r\n";
        putLE32(idx, static_cast<uint32_t>(dta.size()));
        dta += e.text + "\r\n";
    }
    return writeFile(out + "/YOUGO.TTL", ttl, error) && writeFile(out + "/YOUGO.IDX", idx, error) &&
           writeFile(out + "/YOUGO.DTA", dta, error);
}

// A form source: one line per template line, each closed by a '|' that
// marks the right edge (so that trailing blanks survive any editor).
bool writeForm(const std::string& src, const std::string& out, const FormSpec& form, std::string& error) {
    std::string path = src + "/forms/" + form.name + ".txt";
    std::vector<SourceLine> lines;
    if (!readSource(path, lines, error)) return false;
    if (static_cast<int>(lines.size()) != form.rows) {
        error = path + ": " + std::to_string(lines.size()) + " lines, the form has " + std::to_string(form.rows);
        return false;
    }
    std::string bytes;
    for (const auto& l : lines) {
        // The mark is required on every line, comments are not recognised here, and a blank line
        // is an error.
        if (l.text.empty() || l.text.back() != '|') {
            error = where(path, l.number) + "line does not end with the edge mark '|'";
            return false;
        }
        SourceLine body{l.number, l.text.substr(0, l.text.size() - 1)};
        std::string s;
        if (!convertLine(path, body, s, error)) return false;
        // The width is checked after conversion and without the mark. Equal lines let a cell be
        // found by arithmetic: row r, column c is at byte r * (width + 2) + c, the 2 being the
        // line end.
        if (static_cast<int>(s.size()) != form.width) {
            error = where(path, l.number) + "line is " + std::to_string(s.size()) +
                    " bytes in Shift-JIS, the form is " + std::to_string(form.width) + " wide";
            return false;
        }
        bytes += s + "\r\n";
    }
    return writeFile(out + "/" + form.name, bytes, error);
}

}  // namespace

// Expects kaiwa, yougo.txt and forms in the texts directory of contentDir. After a failure the
// files already written stay in outDir.
bool writeTexts(const std::string& contentDir, const std::string& outDir, std::string& error) {
    std::string src = contentDir + "/texts";
    if (!writeConversations(src, outDir, error)) return false;
    if (!writeGlossary(src, outDir, error)) return false;
    for (const auto& form : kForms)
        if (!writeForm(src, outDir, form, error)) return false;
    return true;
}

}  // namespace texts
