/*
 * Draws strings with drawText and compares the screen with the glyph data they come from:
 * kHalfWidthFont for one-byte characters, readGlyph for two-byte ones. The fixture sets the
 * origin, opens the clip, clears the screen and opens the glyph reader before each test, since
 * clip and font service are shared by all of them. Later tests look at the trace line written for
 * each call and at what happens when the font cannot be found, which means setting environment
 * variables and closing the font service in the right order.
 */
#include "display/text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "display/half_width_font.h"
#include "display/screen.h"
#include "platform/console.h"
#include "platform/font_service.h"
#include "platform/session.h"
#include "platform/sj_literal.h"
#include "platform/video.h"

namespace {

int pixel(int x, int y) { return plat::pixelAt(x, y + 40); }

// A glyph is 16 bytes, one for each row, with bit 7 as the leftmost column.
bool fontBit(uint8_t code, int col, int row) { return (kHalfWidthFont[code][row] >> (7 - col)) & 1; }

class TextTest : public ::testing::Test {
protected:
    // Opening the reader here matters for each test, because one of them closes the font service.
    // If it fails, the fatal assertion keeps the test body from running.
    void SetUp() override {
        setDisplayOrigin(0, 40);
        setClip(0, 0, 639, 479);
        clearScreen();
        ASSERT_EQ(openGlyphReader(), kGlyphReaderReady) << "the system's 16-dot font is needed";
    }
    // Runs even when an assertion has ended the test early, so a narrowed clip does not stay
    // behind.
    void TearDown() override { setClip(0, 0, 639, 479); }
    static void setClip(int l, int t, int r, int b) {
        DisplayState& d = display();
        d.clipLeft = static_cast<int16_t>(l), d.clipTop = static_cast<int16_t>(t);
        d.clipRight = static_cast<int16_t>(r), d.clipBottom = static_cast<int16_t>(b);
    }
    // The columns between x1 and x2 (inclusive) of rows y..y+15 that are not 0.
    static std::vector<int> paintedColumns(int x1, int x2, int y) {
        std::vector<int> cols;
        for (int x = x1; x <= x2; ++x)
            for (int r = 0; r < 16; ++r)
                if (pixel(x, y + r) != 0) {
                    cols.push_back(x);
                    // One painted row is enough. Leaving here lists the column once, which keeps
                    // the result comparable with range().
                    break;
                }
        return cols;
    }
    // Both ends are included; b < a gives an empty list.
    static std::vector<int> range(int a, int b) {
        std::vector<int> v;
        for (int i = a; i <= b; ++i) v.push_back(i);
        return v;
    }
};

TEST_F(TextTest, HalfWidthGlyphsLandAtAnyPixelInForegroundAndBackground) {
    for (int x : {0, 3, 8, 13}) {
        clearScreen();
        fillBox(0, 0, 40, 40, 9);
        drawText(x, 5, "A", 4, 2);
        for (int r = -1; r <= 16; ++r)
            for (int c = -1; c <= 8; ++c) {
                // At x = 0 the border column to the left of the cell is off the screen and cannot
                // be read.
                if (x + c < 0) continue;
                // The loops go one pixel beyond the 8 by 16 cell on each side, where the 9 of the
                // box must survive.
                bool cell = r >= 0 && r < 16 && c >= 0 && c < 8;
                int want = !cell ? 9 : (fontBit('A', c, r) ? 4 : 2);
                ASSERT_EQ(pixel(x + c, 5 + r), want) << x << " " << c << "," << r;
            }
    }
}

TEST_F(TextTest, FullWidthThenDigitTakes24Pixels) {
    drawText(100, 50, "Ａ1"_sj, 15, 1);
    // The background colour is not 0, so whole cells count as painted: 16 columns for the first
    // character and 8 for the digit, 100 to 123.
    EXPECT_EQ(paintedColumns(90, 140, 50), range(100, 123));
    uint8_t glyph[32] = {};
    ASSERT_EQ(readGlyph(0x8260, glyph), kGlyphReaderReady);  // "Ａ"
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            // Two bytes make a row, the left half first. Column 9 of row 3 is byte 3 * 2 + 1 = 7,
            // bit 6.
            bool set = (glyph[r * 2 + c / 8] >> (7 - c % 8)) & 1;
            ASSERT_EQ(pixel(100 + c, 50 + r), set ? 15 : 1);
        }
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8; ++c) ASSERT_EQ(pixel(116 + c, 50 + r), fontBit('1', c, r) ? 15 : 1);
}

TEST_F(TextTest, ClippingOnAllFourSides) {
    // The expected edges follow from cells of 8 or 16 by 16 pixels. Text at y = -10 covers rows
    // -10 to 5, so rows 0 to 5 remain; a full-width cell at x = 90 ends at 105, so a clip left of
    // 100 leaves 100 to 105.
    struct Case {
        const char* name;
        int x, y;
        const char* text;
        int clip[4];
        int firstColumn, lastColumn, firstRow, lastRow;  // painted, inclusive; lastColumn < firstColumn: none
    } cases[] = {
        {"half-width 4 left of clip left", 96, 100, "W", {100, 0, 639, 479}, 100, 103, 100, 115},
        {"full-width wholly left is skipped", 84, 100, "亜B"_sj, {100, 0, 639, 479}, 100, 107, 100, 115},
        {"full-width partly left", 90, 100, "亜"_sj, {100, 0, 639, 479}, 100, 105, 100, 115},
        {"cut at clip right", 200, 100, "ABCD", {0, 0, 221, 479}, 200, 221, 100, 115},
        {"starting right of clip right", 222, 100, "AB", {0, 0, 221, 479}, 1, 0, 0, 0},
        {"above clip top: lower 6 rows", 10, -10, "AB", {0, 0, 639, 479}, 10, 25, 0, 5},
        {"wholly above", 10, -16, "AB", {0, 0, 639, 479}, 1, 0, 0, 0},
        {"cut at clip bottom", 10, 300, "AB", {0, 0, 639, 304}, 10, 25, 300, 304},
        {"below clip bottom", 10, 305, "AB", {0, 0, 639, 304}, 1, 0, 0, 0},
        {"all skipped", 0, 100, "ABC", {100, 0, 639, 479}, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        clearScreen();
        setClip(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        drawText(c.x, c.y, c.text, 15, 3);  // the cell background shows every painted pixel
        setClip(0, 0, 639, 479);
        // The limits start inverted, so a screen with nothing painted leaves maxX at -1.
        int minX = 640, maxX = -1, minY = 480, maxY = -1;
        // Starting at -40 takes in the physical rows above the origin, where text at a negative y
        // would land if it were not clipped.
        for (int y = -40; y < 440; ++y)
            for (int x = 0; x < 640; ++x)
                if (plat::pixelAt(x, y + 40) != 0) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        if (c.lastColumn < c.firstColumn) {
            EXPECT_EQ(maxX, -1) << c.name;
            continue;
        }
        EXPECT_EQ(minX, c.firstColumn) << c.name;
        EXPECT_EQ(maxX, c.lastColumn) << c.name;
        EXPECT_EQ(minY, c.firstRow) << c.name;
        EXPECT_EQ(maxY, c.lastRow) << c.name;
    }
}

TEST_F(TextTest, SkippedFullWidthCellMovesTheNextCharacterBy16) {
    setClip(100, 0, 639, 479);
    // The skipped character takes two bytes of the string and 16 pixels, so B starts at 84 + 16 =
    // 100. A step of 8 would put it at 92, half hidden by the clip.
    drawText(84, 100, "亜B"_sj, 15, -1);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8; ++c) ASSERT_EQ(pixel(100 + c, 100 + r), fontBit('B', c, r) ? 15 : 0);
}

TEST_F(TextTest, ALoneLeadByteIsNotDrawn) {
    // 0x82 announces a two-byte character, but the string ends after it. Only the 8 columns of A
    // may be painted.
    drawText(0, 0, "A\x82", 15, 3);
    EXPECT_EQ(paintedColumns(0, 40, 0), range(0, 7));
    clearScreen();
    setClip(16, 0, 639, 479);
    drawText(0, 0, "AB\x82", 15, 3);  // the skip reaches the lone lead byte
    EXPECT_TRUE(paintedColumns(0, 40, 0).empty());
}

TEST_F(TextTest, TransparencyAndColourBits) {
    // The foreground uses its low four bits: 16 draws as 0 and 0x1F as 15. Backgrounds whose low
    // eight bits are all set, here 255, -1 and 0x1FF, leave the 9 showing, while 0x105 paints an
    // opaque 5.
    struct Case {
        int fg, bg;
        bool transparent;
        int fgColour, bgColour;
    } cases[] = {{15, 255, true, 15, 0}, {15, -1, true, 15, 0},      {12, 0, false, 12, 0},
                 {16, 7, false, 0, 7},   {0x1F, 0x1FF, true, 15, 0}, {5, 0x105, false, 5, 5}};
    for (const Case& c : cases) {
        fillBox(0, 0, 30, 20, 9);
        drawText(2, 2, "M", c.fg, c.bg);
        for (int r = 0; r < 16; ++r)
            for (int col = 0; col < 8; ++col) {
                int want = fontBit('M', col, r) ? c.fgColour : (c.transparent ? 9 : c.bgColour);
                ASSERT_EQ(pixel(2 + col, 2 + r), want) << c.fg << " " << c.bg;
            }
    }
}

TEST_F(TextTest, TheHalfWidthFontHasTheYenSignKatakanaAndTheSegmentFace) {
    // The yen sign and the katakana are drawn; their glyphs are not empty.
    for (uint8_t code : {uint8_t{0x5C}, uint8_t{0xA1}, uint8_t{0xB1}, uint8_t{0xDF}}) {
        int bits = 0;
        for (uint8_t row : kHalfWidthFont[code]) bits += __builtin_popcount(row);
        EXPECT_GT(bits, 4) << int(code);
    }
    // The yen sign's bar: a row wider than the backslash could have.
    int widest = 0;
    for (uint8_t row : kHalfWidthFont[0x5C]) widest = std::max(widest, __builtin_popcount(row));
    EXPECT_GE(widest, 5);
    // Inverse seven-segment face: row 0 clear, rows 1..15 filled but for the
    // cut-out segments; "8" cuts the most, the blank none.
    EXPECT_EQ(kHalfWidthFont[kSegmentBlank][0], 0);
    for (int r = 1; r < 16; ++r) EXPECT_EQ(kHalfWidthFont[kSegmentBlank][r], 0xFF);
    // Counts the clear pixels of a glyph in rows 1 to 15. Row 0 is left out because it is clear
    // throughout on the blank and would add 8 that belong to no segment.
    auto cut = [](uint8_t code) {
        int n = 0;
        for (int r = 1; r < 16; ++r) n += 8 - __builtin_popcount(kHalfWidthFont[code][r]);
        return n;
    };
    // The added (d == 8) makes the comparison of 8 with itself hold, while the other digits must
    // cut strictly less.
    for (int d = 0; d <= 9; ++d) EXPECT_LT(cut(kSegmentDigit0 + d), cut(kSegmentDigit0 + 8) + (d == 8)) << d;
    EXPECT_LT(cut(kSegmentMinus), cut(kSegmentDigit0 + 1));
    EXPECT_GT(cut(kSegmentPoint), 0);
    // 6 and 9 light the same number of segments, so counting cannot tell them apart; the 16 row
    // bytes are compared instead.
    EXPECT_NE(std::memcmp(kHalfWidthFont[kSegmentDigit0 + 6], kHalfWidthFont[kSegmentDigit0 + 9], 16), 0);
}

TEST_F(TextTest, EveryCallReportsToTheTraceOnce) {
    // The process id keeps test programs running at the same time from sharing a trace file.
    std::string path = ::testing::TempDir() + "turf_text_trace_" + std::to_string(::getpid());
    std::remove(path.c_str());
    ::setenv("TURFHOLD_TRACE", path.c_str(), 1);
    ::setenv("TURFHOLD_VIDEO", "headless", 1);
    // The variables have to be in place before the session starts, since the trace is expected
    // from here on.
    plat::startSession();
    drawText(8, 16, "自  宅"_sj, 0x10, 255);
    setClip(0, 0, 10, 10);
    // Lies outside the clip rectangle on both axes.
    drawText(700, 500, "AB", 3, 2);  // nothing drawn, still reported
    setClip(0, 0, 639, 479);
    std::ifstream in(path);
    std::string line, all;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    // Fatal, because the two lines below index the list. A count of 2 also shows that changing the
    // clip writes no line.
    ASSERT_EQ(lines.size(), 2u);
    // The trace shows the values after reduction, 0x10 as 0 and 255 as -1, and the text as UTF-8
    // rather than the Shift-JIS passed in.
    EXPECT_EQ(lines[0], "text 8 16 0 -1 自  宅");
    EXPECT_EQ(lines[1], "text 700 500 3 2 AB");
    std::remove(path.c_str());
}

TEST_F(TextTest, WithoutTheFontTheReaderIsUnsupportedAndNamesTheFile) {
    EXPECT_EQ(glyphReaderProblem(), nullptr);
    ::setenv("TURFHOLD_FONTS", "/nonexistent/fonts", 1);
    // The service is already open from SetUp. It must be closed for the next open to look in the
    // new directory.
    plat::closeFontService();
    EXPECT_EQ(openGlyphReader(), kGlyphReaderUnsupported);
    uint8_t glyph[32];
    // A known filler makes a write to the buffer visible when the read fails.
    std::memset(glyph, 0x5A, sizeof glyph);
    EXPECT_EQ(readGlyph(0x889F, glyph), kGlyphReaderUnsupported);
    EXPECT_EQ(glyph[0], 0x5A);  // left as it was
    const char* problem = glyphReaderProblem();
    ASSERT_NE(problem, nullptr);
    // The message is Shift-JIS, so it is converted before being searched.
    std::string text = plat::sjisToUtf8(problem);
    EXPECT_NE(text.find("/nonexistent/fonts/shnmk16.pcf.gz"), std::string::npos) << text;
    EXPECT_NE(text.find("xfonts-shinonome"), std::string::npos) << text;
    // Full-width text still draws its cells, blank.
    clearScreen();
    // The colour 2 must fill the whole 16 by 16 cell: a missing glyph acts as one with no pixels
    // set.
    drawText(0, 0, "亜"_sj, 15, 2);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) ASSERT_EQ(pixel(c, r), 2);
    ::unsetenv("TURFHOLD_FONTS");
    // With the variable gone, closing again makes the next SetUp open the usual font instead of
    // keeping the failed state.
    plat::closeFontService();
}

}  // namespace
