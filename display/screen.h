// The logical 640 x 400 screen on the planar display: the display state,
// set-up and the drawing primitives.
//
// Display memory is four bit planes of 80 bytes per row and 480 rows; pixel
// (x, y) is bit 7 - x % 8 of byte x / 8 of its row in every plane, plane p
// giving bit p of the colour number. The game's logical (0, 0) is display
// row 40, so 40 black rows stay above and below the game's picture.
#pragma once
#include <cstdint>

struct DisplayState {
    int16_t pitch = 80;
    int16_t displayRight = 639;
    int16_t displayBottom = 479;
    int16_t originColumn = 0, originRow = 40;
    uint16_t originOffset = 3200;
    int16_t clipLeft = 0, clipTop = 0, clipRight = 639, clipBottom = 479;
    uint8_t savedMode = 0;
};

DisplayState& display();

// A colour 0..15; a negative value draws in exclusive-or mode with its low
// four bits (-1 inverts).
using ColourIndex = int16_t;
// A palette value: green in bits 8-11, red in bits 4-7, blue in bits 0-3.
using Grb12 = uint16_t;

// Eight rows of eight pixel bits, anchored to the logical screen: byte y % 8
// applies to row y, bit 7 to the pixels with x % 8 = 0.
struct Pattern8 {
    uint8_t row[8];
};

// A picture's palette: 16 entries of red, green, blue, each 0..15.
struct PictureTriplets {
    uint8_t rgb[16][3];
};

extern const Grb12 kDefaultPalette[16];
// Used when the palette mode is not 'A': the eight colours (row 0) or the
// eight greys (row 1) by brightness 0..7.
extern const Grb12 kBrightnessTable[2][8];
// The checkerboard filled in colour 0 under and right of every window.
extern const Pattern8 kShadowPattern;
// Ordered dither: pattern n sets the pixels whose threshold is below n.
const Pattern8& ditherPattern(int n);  // n 0..63

// The current picture palette, from which applyPicturePalette programs the
// hardware.
PictureTriplets& picturePalette();

// Start-up, in this order: saveDisplayMode, setDisplayOrigin(0, 40), the
// 640 x 480 16-colour mode with the default palette, clearScreen.
void saveDisplayMode();
void setDisplayOrigin(int column, int row);
// Remembers the mode (unless one is saved already), puts the origin at
// display row 40, selects the planar mode, sets the clip rectangle, prepares
// the glyph reader, loads the default palette and clears the screen.
void initDisplay();
// Shutdown: back to the mode remembered at start-up, then the text mode.
void restoreVideoMode();

// Drawing. Coordinates are logical, corners inclusive, x1 <= x2, y1 <= y2.
// Only drawSprite (and text) clip to the clip rectangle; pixels that would
// fall outside the 640 x 480 display are discarded.
void clearScreen();
void fillBox(int x1, int y1, int x2, int y2, ColourIndex colour);
void drawBox(int x1, int y1, int x2, int y2, ColourIndex colour);
void drawLine(int x1, int y1, int x2, int y2, ColourIndex colour);
void fillPattern(int x1, int y1, int x2, int y2, ColourIndex colour, const Pattern8& pattern);
// direction 1: the shade varies along x, 2: along y; densest in the middle.
void fillGradient(int x1, int y1, int x2, int y2, int base, int shade, int direction);

// Rectangle save and restore. An image block is a uint16 width - 1, a uint16
// height - 1, then per row, per plane 0..3, the row's bytes (rounded up to an
// even count), the rectangle's first pixel in bit 7 of the first byte.
// imageSize is 0 when the block would reach 64 KB.
long imageSize(int x1, int y1, int x2, int y2);
void getImage(int x1, int y1, int x2, int y2, uint8_t* block);
void putImage(int x, int y, const uint8_t* block);

// Byte-aligned sprites: a uint16 word count W per row, a uint16 row count H,
// then plane 0 (H rows of 2 W bytes), planes 1, 2 and 3.
long spriteSize(int byteX1, int y1, int byteX2, int y2);
void grabSprite(int byteX1, int y1, int byteX2, int y2, uint8_t* block);
void drawSprite(int x, int y, const uint8_t* block);

void setPaletteEntry(int index, Grb12 value);
// Programs all 16 entries from the current picture palette through the
// palette mode (GameState paletteMode, greyPalette). While the marker file is
// open (greyPalette 1) the stored palette is halved first, every time.
// Programs the hardware from the picture palette: paletteMode 'A' takes the
// colours as they are, any other mode by brightness; halfBright (the game's
// marker file is open) halves the stored colours first and takes the greys.
void applyPicturePalette(uint8_t paletteMode, bool halfBright);
