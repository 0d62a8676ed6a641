/*
 * Draws with the display functions and reads the result back pixel by pixel, comparing it with a
 * colour computed independently from the coordinates. The tests share one global display, so the
 * fixture resets origin, clip rectangle and screen before each of them. Drawing takes logical
 * coordinates, while reading takes physical rows 40 further down. Besides lines, boxes, patterns
 * and gradients, the tests check the byte layout of saved images and sprites and the colour levels
 * that reach the palette registers.
 */
#include "display/screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/video.h"

namespace {

// Turns a logical row into the physical one. The 40 has to agree with the origin set in SetUp; a
// test that moves the origin must call plat::pixelAt itself.
int pixel(int x, int y) { return plat::pixelAt(x, y + 40); }

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Origin and clip rectangle are global state that a previous test may have changed. They
        // are restored before the clear, so a test starts from a known colour 0 in its own
        // coordinates.
        setDisplayOrigin(0, 40);
        DisplayState& d = display();
        d.clipLeft = 0, d.clipTop = 0, d.clipRight = 639, d.clipBottom = 479;
        clearScreen();
    }
    // Every pixel of logical row y: expected(x) gives its colour.
    template <typename F>
    void expectRow(int y, F expected) {
        // A failed ASSERT leaves this helper at the first wrong pixel, so one bad row gives one
        // message and not 640. The calling test carries on with its next statement.
        for (int x = 0; x < 640; ++x) ASSERT_EQ(pixel(x, y), expected(x)) << "x " << x << " y " << y;
    }
};

TEST_F(ScreenTest, RunsCoverExactlyTheirPixelsAndKeepTheRestOfTheirBytes) {
    // Eight pixels share a byte, so the runs cover one inside a byte, a whole byte, one across a
    // boundary, single pixels at both ends of a byte and runs with whole bytes in the middle, up
    // to the last column.
    struct Case {
        int x1, x2;
    } cases[] = {{3, 5}, {0, 7}, {7, 8}, {0, 0}, {7, 7}, {5, 20}, {8, 15}, {9, 30}, {0, 639}, {639, 639}, {632, 639}};
    for (const Case& c : cases) {
        // Colours 9 and 4 have no bit in common, 1001 against 0100. Each plane must therefore
        // change inside the run and stay as it was outside it, and a plane left unwritten would
        // show.
        fillBox(0, 10, 639, 10, 9);
        fillBox(c.x1, 10, c.x2, 10, 4);
        expectRow(10, [&](int x) { return x >= c.x1 && x <= c.x2 ? 4 : 9; });
        expectRow(9, [](int) { return 0; });
        expectRow(11, [](int) { return 0; });
    }
}

TEST_F(ScreenTest, NegativeColoursExclusiveOrTheLowBits) {
    fillBox(0, 0, 639, 0, 5);
    // -1 has the low bits 1111, so 5 becomes 5 ^ 15 = 10. Drawing the same run again brings 5
    // back, which is what makes this mode fit for marks that are removed later.
    fillBox(3, 0, 12, 0, -1);
    expectRow(0, [](int x) { return x >= 3 && x <= 12 ? 5 ^ 15 : 5; });
    fillBox(3, 0, 12, 0, -1);
    expectRow(0, [](int) { return 5; });
    fillBox(0, 0, 639, 0, -3);
    expectRow(0, [](int) { return 5 ^ 13; });  // -3 has the low bits 1101
}

TEST_F(ScreenTest, BoxesAndLinesIncludeBothEndsAndDegenerateToOneLine) {
    // Drawn in exclusive-or: a pixel drawn twice would vanish.
    drawBox(10, 5, 10, 9, -1);  // x1 = x2: one column
    for (int y = 4; y <= 10; ++y) EXPECT_EQ(pixel(10, y), y >= 5 && y <= 9 ? 15 : 0) << y;
    EXPECT_EQ(pixel(9, 7) + pixel(11, 7), 0);
    drawBox(20, 30, 27, 30, -1);  // y1 = y2: one row
    expectRow(30, [](int x) { return x >= 20 && x <= 27 ? 15 : 0; });
    expectRow(31, [](int) { return 0; });

    clearScreen();
    drawBox(2, 2, 6, 5, 7);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x) {
            // The top and bottom rows include the corners, and the sides are expected between them
            // alone, in rows 3 and 4. The inside has to stay 0, as the box is an outline.
            bool edge = (y == 2 || y == 5) ? (x >= 2 && x <= 6) : (y > 2 && y < 5 && (x == 2 || x == 6));
            EXPECT_EQ(pixel(x, y), edge ? 7 : 0) << x << "," << y;
        }

    clearScreen();
    drawLine(40, 50, 30, 50, 3);  // endpoints in either order
    expectRow(50, [](int x) { return x >= 30 && x <= 40 ? 3 : 0; });
    // The vertical line is drawn upwards and in exclusive-or, so it checks the order of the ends
    // and that no pixel is drawn twice.
    drawLine(100, 60, 100, 55, -1);
    for (int y = 54; y <= 61; ++y) EXPECT_EQ(pixel(100, y), y >= 55 && y <= 60 ? 15 : 0) << y;
}

TEST_F(ScreenTest, PatternsAreAnchoredToTheScreenSoAdjacentFillsJoin) {
    // The second fill starts at x 10, in the middle of a pattern byte. Its first pixel must take
    // column 10 & 7 = 2 of the pattern; starting again at column 0 would leave a seam between the
    // fills.
    fillPattern(3, 0, 9, 15, 6, kShadowPattern);
    fillPattern(10, 0, 30, 15, 6, kShadowPattern);
    fillBox(0, 20, 639, 35, 2);
    fillPattern(1, 21, 25, 33, -2, ditherPattern(40));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x) {
            // The highest bit of a pattern byte is the leftmost pixel, and row and column come
            // from the screen position, not from the corner of the fill. At x 10 the bit is 7 - 2
            // = 5.
            bool set = x >= 3 && x <= 30 && ((kShadowPattern.row[y & 7] >> (7 - (x & 7))) & 1);
            ASSERT_EQ(pixel(x, y), set ? 6 : 0) << x << "," << y;
        }
    for (int y = 20; y <= 35; ++y)
        for (int x = 0; x < 40; ++x) {
            bool in = x >= 1 && x <= 25 && y >= 21 && y <= 33;
            // -2 has the low bits 1110, so set pattern pixels turn 2 into 2 ^ 14 = 12, while clear
            // ones keep the background.
            bool set = in && ((ditherPattern(40).row[y & 7] >> (7 - (x & 7))) & 1);
            ASSERT_EQ(pixel(x, y), set ? (2 ^ 14) : 2) << x << "," << y;
        }
}

TEST_F(ScreenTest, DitherPatternsSetAsManyPixelsAsTheirNumber) {
    // A pattern is 8 by 8, so n of its 64 pixels are set. The loop ends at 63; a completely filled
    // pattern is not asked for.
    for (int n = 0; n < 64; ++n) {
        int count = 0;
        for (uint8_t row : ditherPattern(n).row) count += __builtin_popcount(row);
        EXPECT_EQ(count, n);
    }
    EXPECT_EQ(ditherPattern(1).row[0], 0x80);  // threshold 0 at row 0, column 0
    // Column 4 is bit 7 - 4 = 3, or 0x08. The second pixel thus lies half a pattern away from the
    // first in both directions, which spreads a light shade evenly.
    EXPECT_EQ(ditherPattern(2).row[4], 0x08);  // threshold 1 at row 4, column 4
}

TEST_F(ScreenTest, GradientsShadeTowardsTheMiddleAndLeaveTheEdgeUnshaded) {
    fillGradient(0, 0, 255, 15, 1, 14, 1);
    // Counts the shaded pixels of one column over 16 rows, two pattern heights. The count serves
    // as the density, because a gradient mixes two colours and has no intermediate ones.
    auto shadeInColumn = [](int x) {
        int n = 0;
        for (int y = 0; y < 16; ++y) n += pixel(x, y) == 14;
        return n;
    };
    EXPECT_EQ(shadeInColumn(0), 0);  // the first 1/64 of the width stays in base
    // With a width of 256, 1/64 is 4 pixels, so columns 0 and 1 lie in the unshaded edge. Column
    // 126 is next to the middle and nearly full, and the pairs after it show the density rising on
    // the left and falling on the right.
    EXPECT_EQ(shadeInColumn(1), 0);
    EXPECT_GT(shadeInColumn(126), 12);
    EXPECT_LT(shadeInColumn(10), shadeInColumn(100));
    EXPECT_LT(shadeInColumn(250), shadeInColumn(150));
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 16; ++y) ASSERT_TRUE(pixel(x, y) == 1 || pixel(x, y) == 14);

    // Direction 2 is the same along y.
    clearScreen();
    fillGradient(0, 0, 15, 255, 1, 14, 2);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(pixel(x, 0), 1);
    int middle = 0;
    for (int x = 0; x < 16; ++x) middle += pixel(x, 126) == 14;
    EXPECT_GT(middle, 12);
}

TEST_F(ScreenTest, GradientsNarrowerThanSixtyFourPixelsComplete) {
    for (int width : {1, 2, 3, 7, 33, 63}) {
        for (int direction : {1, 2}) {
            clearScreen();
            // The tested width runs along the direction of the gradient and the other side stays
            // at 21 pixels. A width of 1 gives x2 = 100 in direction 1, and the tolerated extra
            // column is then x 101.
            int x2 = direction == 1 ? 100 + width - 1 : 120;
            int y2 = direction == 1 ? 40 : 20 + width - 1;
            fillGradient(100, 20, x2, y2, 3, 12, direction);
            // The base covers the rectangle; the collapsed bands reach at
            // most one pixel past its far edge, nothing else is touched.
            for (int y = 10; y <= 80; ++y)
                for (int x = 90; x <= 170; ++x) {
                    int c = pixel(x, y);
                    bool inside = x >= 100 && x <= x2 && y >= 20 && y <= y2;
                    bool fringe =
                        direction == 1 ? (x == x2 + 1 && y >= 20 && y <= y2) : (y == y2 + 1 && x >= 100 && x <= x2);
                    if (inside) {
                        ASSERT_TRUE(c == 3 || c == 12) << width << " " << x << "," << y;
                    } else if (!fringe) {
                        ASSERT_EQ(c, 0) << width << " " << x << "," << y;
                    }
                }
        }
    }
}

TEST_F(ScreenTest, ImageSizeCountsWordsAndRefusesBlocksOf64K) {
    struct Case {
        // The size is 4 bytes of header plus, for each row, four planes of whole 16-bit words.
        // Sixteen pixels need 4 + 8 = 12 bytes and seventeen need 4 + 16 = 20. Full-width rows
        // take 320 bytes: 204 of them make 65,284, while 205 would pass 64K and give 0.
        int x1, y1, x2, y2;
        long size;
    } cases[] = {
        {0, 0, 0, 0, 12},    {5, 0, 5, 9, 84},    {0, 0, 15, 0, 12},
        {0, 0, 16, 0, 20},   {0, 0, 639, 399, 0}, {0, 0, 639, 203, 4 + 8 * 40 * 204},
        {0, 0, 639, 204, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(imageSize(c.x1, c.y1, c.x2, c.y2), c.size) << c.x2 << "," << c.y2;
}

TEST_F(ScreenTest, OnePixelColumnsSaveTwoBytesPerPlaneRowAndRestoreOnlyThatColumn) {
    for (int y = 0; y < 10; ++y) fillBox(5, y, 5, y, static_cast<ColourIndex>(y));
    std::vector<uint8_t> block(imageSize(5, 0, 5, 9));
    getImage(5, 0, 5, 9, block.data());
    // The header holds width less one and height less one as little-endian words, here 0 and 9. A
    // size of one pixel is therefore stored as 0.
    EXPECT_EQ(block[0] | block[1] << 8, 0);
    EXPECT_EQ(block[2] | block[3] << 8, 9);
    for (int y = 0; y < 10; ++y)
        for (int p = 0; p < 4; ++p) {
            // Rows follow one another, with the four planes of a row side by side and two bytes
            // each. The pixel is moved to the highest bit although it came from x 5. Row 5, colour
            // 0101, has 0x80 in planes 0 and 2.
            const uint8_t* row = &block[4 + (y * 4 + p) * 2];
            EXPECT_EQ(row[0], ((y >> p) & 1) ? 0x80 : 0x00) << y << " plane " << p;
            EXPECT_EQ(row[1], 0);
        }
    fillBox(0, 100, 639, 109, 11);
    putImage(13, 100, block.data());
    // The saved word spans 16 pixels but the header says one, so the 15 columns beside x 13 must
    // keep colour 11.
    for (int y = 100; y < 110; ++y) expectRow(y, [&](int x) { return x == 13 ? y - 100 : 11; });
}

TEST_F(ScreenTest, ImagesRoundTripAtAnyBitOffset) {
    // Stepping x by one adds 7 to the colour, which modulo 16 does not repeat within 16 columns,
    // so an image shifted by a single pixel is noticed.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 80; ++x) fillBox(x, y, x, y, static_cast<ColourIndex>((x * 7 + y * 3) & 15));
    for (int x1 : {0, 3, 8, 13}) {
        for (int width : {1, 7, 8, 9, 17, 40}) {
            int x2 = x1 + width - 1;
            std::vector<uint8_t> block(imageSize(x1, 2, x2, 9));
            getImage(x1, 2, x2, 9, block.data());
            // The targets lie at bit offsets 0, 5 and 3, and the sources at 0, 3, 0 and 5, so the
            // shift goes in both directions. The area around the target is repainted each time to
            // reveal pixels written outside it.
            for (int dest : {200, 205, 211}) {
                fillBox(190, 200, 300, 209, 4);
                putImage(dest, 201, block.data());
                for (int y = 200; y <= 209; ++y)
                    for (int x = 190; x <= 300; ++x) {
                        bool in = y >= 201 && y <= 208 && x >= dest && x < dest + width;
                        // Moves the target position back to its source: for x1 = 3 and dest = 205
                        // the pixel at 205,201 must be (3 * 7 + 2 * 3) & 15 = 11.
                        int want = in ? ((x - dest + x1) * 7 + (y - 201 + 2) * 3) & 15 : 4;
                        ASSERT_EQ(pixel(x, y), want) << x1 << " w" << width << " d" << dest << " " << x << "," << y;
                    }
            }
        }
    }
}

TEST_F(ScreenTest, ImagesAtTheDisplaysRightEdgeRoundTrip) {
    for (int y = 0; y < 4; ++y)
        for (int x = 600; x < 640; ++x) fillBox(x, y, x, y, static_cast<ColourIndex>((x * 5 + y) & 15));
    // The widths are 15, 8, 7 and 1, and all end at x 639, the last bit of the 80-byte row.
    // Fetching a byte beyond it for the shift would bring in data from outside the row.
    for (int x1 : {625, 632, 633, 639}) {
        const int x2 = 639;
        std::vector<uint8_t> block(imageSize(x1, 0, x2, 3));
        getImage(x1, 0, x2, 3, block.data());
        fillBox(0, 300, 100, 303, 4);
        putImage(3, 300, block.data());
        for (int y = 300; y <= 303; ++y)
            for (int x = 0; x <= 100; ++x) {
                const bool in = x >= 3 && x < 3 + x2 - x1 + 1;
                ASSERT_EQ(pixel(x, y), in ? ((x - 3 + x1) * 5 + y - 300) & 15 : 4) << x1 << " " << x << "," << y;
            }
    }
}

TEST_F(ScreenTest, SpritesAreClippedToTheClipRectangle) {
    // A 4-byte (32-pixel) by 8-row sprite with a distinct colour per pixel.
    auto colourAt = [](int sx, int sy) { return (sx / 3 + sy * 5) & 15; };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 40; ++x) fillBox(x, y, x, y, static_cast<ColourIndex>(colourAt(x, y)));
    // The x arguments of a sprite count bytes, not pixels, so 0 to 4 means five bytes or 40
    // pixels. Sprites are kept in words: the header says 2 words and 8 rows, and the pixels from x
    // 32 on are dropped.
    std::vector<uint8_t> sprite(spriteSize(0, 0, 4, 7));
    grabSprite(0, 0, 4, 7, sprite.data());  // five bytes: the odd one is lost
    EXPECT_EQ(sprite[0] | sprite[1] << 8, 2);
    EXPECT_EQ(sprite[2] | sprite[3] << 8, 8);

    struct Case {
        int x, y;
        int clipLeft, clipTop, clipRight, clipBottom;
    } cases[] = {
        {100, 100, 0, 0, 639, 479},   // unclipped
        {103, 100, 0, 0, 639, 479},   // x rounds down to 96
        {96, 96, 0, 100, 639, 479},   // top rows hidden
        {96, 92, 0, 100, 639, 479},   // the whole sprite above: nothing
        {96, 100, 0, 0, 639, 104},    // bottom rows cut
        {96, 100, 101, 0, 639, 479},  // clip left inside the first byte
        {96, 100, 117, 0, 639, 479},  // clip left drops a whole byte
        {96, 100, 0, 0, 109, 479},    // clip right inside the second byte
        {96, 100, 0, 0, 95, 479},     // wholly right of clip right
        {96, 100, 128, 0, 639, 479},  // wholly left of clip left
    };
    for (const Case& c : cases) {
        // The background is repainted over more than the sprite's area, so pixels drawn outside
        // the clip rectangle or left over from the previous case are found.
        fillBox(80, 80, 160, 120, 9);
        DisplayState& d = display();
        d.clipLeft = static_cast<int16_t>(c.clipLeft), d.clipTop = static_cast<int16_t>(c.clipTop);
        d.clipRight = static_cast<int16_t>(c.clipRight), d.clipBottom = static_cast<int16_t>(c.clipBottom);
        drawSprite(c.x, c.y, sprite.data());
        d.clipLeft = 0, d.clipTop = 0, d.clipRight = 639, d.clipBottom = 479;
        // A sprite starts on a byte boundary: x 103 becomes 96. The clip limits are exact to the
        // pixel all the same, so with clip left 101 the columns 96 to 100 of the first byte stay
        // in the background colour.
        int left = c.x & ~7;
        for (int y = 80; y <= 120; ++y)
            for (int x = 80; x <= 160; ++x) {
                bool in = x >= left && x < left + 32 && y >= c.y && y < c.y + 8 && x >= c.clipLeft &&
                          x <= c.clipRight && y >= c.clipTop && y <= c.clipBottom;
                ASSERT_EQ(pixel(x, y), in ? colourAt(x - left, y - c.y) : 9)
                    << c.x << "," << c.y << " clip " << c.clipLeft << " " << c.clipRight << " at " << x << "," << y;
            }
    }
}

TEST_F(ScreenTest, PaletteEntriesAreSixBitLevels) {
    // The value is packed as green, red, blue with four bits each, but the registers are ordered
    // red, green, blue. A level is multiplied by 4, so 10 becomes 40 and the highest level, 15,
    // becomes 60.
    setPaletteEntry(3, 0x5A1);  // green 5, red 10, blue 1
    const auto& dac = plat::video().dac[3];
    EXPECT_EQ(dac[0], 40);
    EXPECT_EQ(dac[1], 20);
    EXPECT_EQ(dac[2], 4);
}

TEST_F(ScreenTest, PicturePaletteMapsThroughTheModeAndHalvesWhileTheMarkerIsOpen) {
    // With grey set, the stored components are halved before they are mapped, and a second apply
    // halves them again: 15, 8, 1 becomes 7, 4, 0 and then 3, 2, 0. Mode 'A' shows these values as
    // they are. Mode 'B' maps them, so a stored 7 appears as 6 and a 3 as 2.
    struct Case {
        uint8_t mode;
        int16_t grey;
        uint8_t r, g, b;
        Grb12 first, second;  // after one and after a second apply
        uint8_t stored;       // red component stored after the first apply
    } cases[] = {
        {'A', 0, 15, 8, 1, 0x8F1, 0x8F1, 15},   {'A', 1, 15, 8, 1, 0x470, 0x230, 7},
        {'B', 0, 15, 15, 15, 0xFFF, 0xFFF, 15}, {'B', 0, 0, 0, 5, 0x000, 0x000, 0},
        {'B', 0, 6, 6, 0, 0x0F0, 0x0F0, 6},     {'B', 1, 15, 15, 15, 0x666, 0x222, 7},
        {0, 1, 14, 14, 14, 0x666, 0x222, 7},
    };
    for (const Case& c : cases) {
        // The picture palette is global and the apply changes it, so each case writes its colour
        // anew; otherwise a case would start from values halved by the one before.
        for (auto& e : picturePalette().rgb) e[0] = e[1] = e[2] = 0;
        picturePalette().rgb[6][0] = c.r, picturePalette().rgb[6][1] = c.g, picturePalette().rgb[6][2] = c.b;
        auto grb = [] {
            // Undoes the register format: the levels are divided by 4 and packed as green, red,
            // blue, so they can be compared with a Grb12 constant.
            const auto& dac = plat::video().dac[6];
            return static_cast<Grb12>((dac[1] / 4) << 8 | (dac[0] / 4) << 4 | dac[2] / 4);
        };
        applyPicturePalette(c.mode, c.grey == 1);
        EXPECT_EQ(grb(), c.first) << c.mode << c.grey << " " << int(c.r);
        // Checked before the second apply, because the halved value is written back to the
        // palette. The stored 7 beside a displayed 6 shows that the mapping itself is not stored.
        EXPECT_EQ(picturePalette().rgb[6][0], c.stored);
        applyPicturePalette(c.mode, c.grey == 1);
        EXPECT_EQ(grb(), c.second) << c.mode << c.grey << " " << int(c.r);
    }
}

TEST_F(ScreenTest, InitDisplayLoadsTheDefaultPaletteAndPutsTheOriginAtRow40) {
    // The fixture has already set row 40, so the origin is moved away first; otherwise the test
    // would pass even if initDisplay left it alone.
    setDisplayOrigin(0, 0);
    initDisplay();
    EXPECT_EQ(display().originRow, 40);
    // The offset is the origin row times the 80 bytes of a row: 40 * 80 = 3200.
    EXPECT_EQ(display().originOffset, 3200);
    const auto& dac = plat::video().dac;
    EXPECT_EQ(dac[2][0], 60);   // red
    EXPECT_EQ(dac[4][1], 60);   // green
    EXPECT_EQ(dac[15][0], 40);  // light grey 0xAAA
    fillBox(0, 0, 0, 0, 7);
    // Read with physical rows and not through pixel(), whose fixed 40 would assume the very origin
    // under test.
    EXPECT_EQ(plat::pixelAt(0, 40), 7);
    EXPECT_EQ(plat::pixelAt(0, 39), 0);
}

}  // namespace
