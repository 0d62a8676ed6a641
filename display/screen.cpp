/*
 * Draws into the four bit planes of the platform's video memory and programs its palette. Filled
 * shapes, lines and patterns come down to writeRun, which adds the origin held in display(), cuts
 * the run to the display and masks the edge bytes; image blocks and sprites are moved plane by
 * plane in whole bytes. Only drawSprite looks at the clip rectangle. initDisplay sets the mode,
 * origin and limits that the drawing relies on. Picture colours take a separate path: they wait in
 * picturePalette() until applyPicturePalette turns them into hardware entries.
 */
#include "display/screen.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/glyph_reader.h"
#include "platform/video.h"

DisplayState& display() {
    static DisplayState state;
    return state;
}

// The digits run green, red, blue, so 0x0F0 is red and 0xF00 is green. In the first eight entries
// bit 0 of the index gives blue, bit 1 red and bit 2 green.
const Grb12 kDefaultPalette[16] = {0x000, 0x00F, 0x0F0, 0x0FF, 0xF00, 0xF0F, 0xFF0, 0xFFF,
                                   0x444, 0x008, 0x080, 0x088, 0x800, 0x808, 0x880, 0xAAA};

const Grb12 kBrightnessTable[2][8] = {
    {0x000, 0x00F, 0x0F0, 0x0FF, 0xF00, 0xF0F, 0xFF0, 0xFFF},
    {0x000, 0x222, 0x444, 0x666, 0x888, 0xAAA, 0xCCC, 0xEEE},
};

// Sets the pixels whose x + y is odd: 0x55 leaves bit 7 clear on even rows, 0xAA sets it on odd
// ones.
const Pattern8 kShadowPattern = {{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}};

namespace {

// Each value 0..63 stands here exactly once, so pattern n sets exactly n of its 64 pixels. A
// repeated value would make two densities jump.
const uint8_t kDitherThreshold[8][8] = {
    {0, 48, 8, 56, 2, 50, 10, 58},    {32, 16, 40, 24, 34, 18, 42, 26}, {12, 60, 4, 52, 15, 63, 6, 54},
    {44, 28, 36, 20, 47, 31, 38, 22}, {3, 51, 9, 57, 1, 49, 11, 59},    {35, 19, 41, 25, 33, 17, 43, 27},
    {14, 62, 5, 53, 13, 61, 7, 55},   {46, 30, 37, 21, 45, 29, 39, 23},
};

// The 64 patterns, worked out once from the thresholds. They are nested: every pixel of pattern n
// is also in pattern n + 1. Pattern 0 is empty, and pattern 63 still leaves one pixel open, the
// one with threshold 63 in row 2, column 5.
struct DitherTable {
    Pattern8 pattern[64];
    DitherTable() {
        for (int n = 0; n < 64; ++n)
            for (int r = 0; r < 8; ++r) {
                uint8_t bits = 0;
                for (int c = 0; c < 8; ++c)
                    if (kDitherThreshold[r][c] < n) bits |= static_cast<uint8_t>(0x80 >> c);
                pattern[n].row[r] = bits;
            }
    }
};

// Built at the first call, so the table is ready whatever the order in which static objects are
// set up.
const DitherTable& dither() {
    static const DitherTable table;
    return table;
}

// The pixels of a byte from x to its right end; x % 8 = 3 gives 0x1F.
inline uint8_t leftMask(int x) { return static_cast<uint8_t>(0xFF >> (x & 7)); }
// The pixels of a byte from its left end up to x; x % 8 = 3 gives 0xF0. ANDed with leftMask of the
// same x this leaves the single pixel 0x10.
inline uint8_t rightMask(int x) { return static_cast<uint8_t>(0xFF << (7 - (x & 7))); }

// One byte of all four planes written through a mask: in colour (write mode
// 2), or exclusive-or with the colour's low bits for a negative colour.
inline void writeByte(int offset, uint8_t mask, int colour) {
    auto& vm = plat::video();
    if (colour < 0) {
        for (int p = 0; p < 4; ++p)
            if ((colour >> p) & 1) vm.plane[p][offset] ^= mask;
    } else {
        for (int p = 0; p < 4; ++p) {
            uint8_t& b = vm.plane[p][offset];
            // Planes whose colour bit is 0 must be cleared as well, or the old colour would show
            // through: colour 5 over colour 2 sets planes 0 and 2 and clears plane 1.
            b = static_cast<uint8_t>(((colour >> p) & 1) ? (b | mask) : (b & ~mask));
        }
    }
}

// A horizontal run of logical row y from x1 to x2, written as a masked left
// byte, whole middle bytes and a masked right byte, every byte also ANDed
// with bits (the pattern row). Pixels outside the display are dropped.
void writeRun(int y, int x1, int x2, int colour, uint8_t bits) {
    const DisplayState& d = display();
    int row = y + d.originRow;
    // The offsets below are not checked again, so a row outside the display has to stop here.
    if (row < 0 || row > d.displayBottom) return;
    int dx1 = x1 + d.originColumn * 8, dx2 = x2 + d.originColumn * 8;
    if (dx1 < 0) dx1 = 0;
    if (dx2 > d.displayRight) dx2 = d.displayRight;
    // A run wholly off the display ends up reversed by the limits above: 700..710 becomes 700..639
    // and is dropped here, as is a run given with x1 > x2.
    if (dx1 > dx2 || bits == 0) return;
    int base = row * d.pitch;
    int first = dx1 >> 3, last = dx2 >> 3;
    // Within one byte both edge masks must go into a single write: pixels 10..13 give 0x3F & 0xFC
    // = 0x3C. Two writes would spill past the ends, and in exclusive-or mode would undo each
    // other.
    if (first == last) {
        writeByte(base + first, static_cast<uint8_t>(leftMask(dx1) & rightMask(dx2) & bits), colour);
        return;
    }
    writeByte(base + first, static_cast<uint8_t>(leftMask(dx1) & bits), colour);
    // The whole bytes between, a plane at a time.
    if (const int n = last - first - 1; n > 0) {
        auto& vm = plat::video();
        for (int p = 0; p < 4; ++p) {
            uint8_t* q = vm.plane[p] + base + first + 1;
            const bool on = (colour >> p) & 1;
            // The same cases as writeByte, without the edge masks. A full pattern row can store
            // whole bytes; any other must keep the pixels where bits is 0.
            if (colour < 0) {
                if (on)
                    for (int i = 0; i < n; ++i) q[i] ^= bits;
            } else if (bits == 0xFF) {
                std::memset(q, on ? 0xFF : 0, static_cast<size_t>(n));
            } else if (on) {
                for (int i = 0; i < n; ++i) q[i] |= bits;
            } else {
                for (int i = 0; i < n; ++i) q[i] &= static_cast<uint8_t>(~bits);
            }
        }
    }
    writeByte(base + last, static_cast<uint8_t>(rightMask(dx2) & bits), colour);
}

void plotPixel(int x, int y, int colour) { writeRun(y, x, x, colour, 0xFF); }

// Display byte (byte column, display row) of a plane; 0 outside the display.
inline uint8_t readDisplayByte(int plane, int column, int row) {
    const DisplayState& d = display();
    if (column < 0 || column >= d.pitch || row < 0 || row > d.displayBottom) return 0;
    return plat::video().plane[plane][row * d.pitch + column];
}

// Replaces the masked pixels, zero bits included, so images and sprites are opaque. Bytes outside
// the display are dropped without notice.
inline void writeDisplayByte(int plane, int column, int row, uint8_t value, uint8_t mask) {
    const DisplayState& d = display();
    if (column < 0 || column >= d.pitch || row < 0 || row > d.displayBottom) return;
    uint8_t& b = plat::video().plane[plane][row * d.pitch + column];
    b = static_cast<uint8_t>((b & ~mask) | (value & mask));
}

// Block headers are stored low byte first, whatever the machine's own byte order.
inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline void put16(uint8_t* p, int v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

}  // namespace

const Pattern8& ditherPattern(int n) { return dither().pattern[n < 0 ? 0 : (n > 63 ? 63 : n)]; }

PictureTriplets& picturePalette() {
    static PictureTriplets palette{};
    return palette;
}

// ---- set-up -----------------------------------------------------------------

void saveDisplayMode() { display().savedMode = plat::videoMode(); }

// Keeps the origin in two forms that must agree: column and row for the drawing here, and the byte
// offset for decodePicture. (0, 40) gives 3200. Changing one form alone would shift pictures
// against the drawing.
void setDisplayOrigin(int column, int row) {
    DisplayState& d = display();
    d.originColumn = static_cast<int16_t>(column);
    d.originRow = static_cast<int16_t>(row);
    d.originOffset = static_cast<uint16_t>(column + row * 80);
}

void initDisplay() {
    DisplayState& d = display();
    // Must come before setVideoMode, which replaces the mode to be remembered. 0 means that none
    // is saved yet.
    if (d.savedMode == 0) saveDisplayMode();
    setDisplayOrigin(0, plat::kLogicalTop);
    plat::setVideoMode(plat::kModePlanar);
    d.pitch = plat::kPitch;
    d.displayRight = plat::kDisplayWidth - 1;
    d.displayBottom = plat::kDisplayHeight - 1;
    // The clip rectangle is logical, not in display rows: with the origin at row 40, logical rows
    // above 439 pass the clip and are dropped only by the display check.
    d.clipLeft = 0;
    d.clipTop = 0;
    d.clipRight = 639;
    d.clipBottom = 479;
    // The status is not used here; the glyph reader keeps it, and glyphReaderProblem reports on
    // it.
    openGlyphReader();
    // The attribute registers map colour i to palette entry i on this display.
    for (int i = 0; i < 16; ++i) setPaletteEntry(i, kDefaultPalette[i]);
    clearScreen();
}

void restoreVideoMode() {
    DisplayState& d = display();
    if (d.savedMode != 0) plat::setVideoMode(d.savedMode);
    plat::setVideoMode(plat::kModeText);
}

// ---- drawing ----------------------------------------------------------------

void clearScreen() { std::memset(plat::video().plane, 0, sizeof plat::video().plane); }

void fillBox(int x1, int y1, int x2, int y2, ColourIndex colour) {
    for (int y = y1; y <= y2; ++y) writeRun(y, x1, x2, colour, 0xFF);
}

void drawBox(int x1, int y1, int x2, int y2, ColourIndex colour) {
    writeRun(y1, x1, x2, colour, 0xFF);
    // Each pixel is drawn once, so an exclusive-or frame does not cancel itself: a box one row
    // high draws one run, the sides leave out the corners, and a box one column wide draws one
    // side.
    if (y2 != y1) writeRun(y2, x1, x2, colour, 0xFF);
    for (int y = y1 + 1; y < y2; ++y) {
        plotPixel(x1, y, colour);
        if (x2 != x1) plotPixel(x2, y, colour);
    }
}

void drawLine(int x1, int y1, int x2, int y2, ColourIndex colour) {
    if (y1 == y2) {
        // The ends are put in order first, because writeRun drops a run whose x1 is greater than
        // its x2.
        writeRun(y1, x1 < x2 ? x1 : x2, x1 < x2 ? x2 : x1, colour, 0xFF);
        return;
    }
    if (x1 == x2) {
        for (int y = (y1 < y2 ? y1 : y2); y <= (y1 < y2 ? y2 : y1); ++y) plotPixel(x1, y, colour);
        return;
    }
    // Slanted lines (no screen draws one): each pixel once, so that
    // exclusive-or lines do not cancel themselves.
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // Bresenham's method with dy held negative. From (0,0) to (3,1), err starts at 3 - 1 = 2 and
    // the pixels are (0,0), (1,0), (2,1) and (3,1). e2 is taken before either step, so both tests
    // judge the same error.
    int err = dx + dy;
    for (;;) {
        plotPixel(x1, y1, colour);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void fillPattern(int x1, int y1, int x2, int y2, ColourIndex colour, const Pattern8& pattern) {
    // The pattern row follows the logical y, not the distance from y1, so neighbouring fills join
    // without a seam. Pixels whose pattern bit is 0 keep what was there.
    for (int y = y1; y <= y2; ++y) writeRun(y, x1, x2, colour, pattern.row[y & 7]);
}

// Fills the box with base, then lays 64 bands of rising density up to the middle and falling ones
// after it, in the shade colour. Any direction but 1 or 2 leaves the plain box.
void fillGradient(int x1, int y1, int x2, int y2, int base, int shade, int direction) {
    fillBox(x1, y1, x2, y2, static_cast<ColourIndex>(base));
    if (direction != 1 && direction != 2) return;
    int32_t from = direction == 1 ? x1 : y1;
    int32_t to = direction == 1 ? x2 : y2;
    int32_t half = (to - from + 1) / 2;
    // For x 0..639 half and middle are both 320, and bands are 5 pixels wide: band 0 covers 5..9
    // and band 63 covers 320..324. The falling half starts at 325 with pattern 63 again and ends
    // at 635..639 with pattern 1.
    int32_t middle = from + half;
    // Bands across (direction 1) in a plain colour are gathered into one
    // mask a byte column for each of the pattern's eight rows and written a
    // row at a time: the same pixels as band after band, since every band
    // sets its pixels to the same colour. Exclusive-or bands, which may
    // overlap, are drawn one by one.
    const DisplayState& d = display();
    const bool gathered = direction == 1 && shade >= 0;
    std::vector<uint8_t> masks(gathered ? 8 * static_cast<size_t>(d.pitch) : 0, 0);
    auto band = [&](int32_t lo, int32_t hi, int n) {
        if (gathered) {
            const Pattern8& pattern = ditherPattern(n);
            for (int32_t x = lo; x <= hi; ++x) {
                int dx = x + d.originColumn * 8;
                // Columns off the display must be skipped before masks is indexed, since it has
                // room for only pitch bytes per pattern row.
                if (dx < 0 || dx > d.displayRight) continue;
                const uint8_t bit = static_cast<uint8_t>(0x80 >> (dx & 7));
                for (int r = 0; r < 8; ++r)
                    if (pattern.row[r] & bit) masks[static_cast<size_t>(r) * d.pitch + (dx >> 3)] |= bit;
            }
        } else if (direction == 1) {
            fillPattern(lo, y1, hi, y2, static_cast<ColourIndex>(shade), ditherPattern(n));
        } else {
            fillPattern(x1, lo, x2, hi, static_cast<ColourIndex>(shade), ditherPattern(n));
        }
    };
    for (int32_t i = 0; i < 64; ++i) {
        int32_t left = from + ((i + 1) * half) / 64;
        if (left > middle) break;
        int32_t right = from + ((i + 2) * half) / 64 - 1;
        // Bands are at least two pixels wide, so in a narrow box they overlap. In a plain colour
        // the denser pattern then wins, the patterns being nested; in exclusive-or mode shared
        // pixels flip again.
        if (right <= left) right = left + 1;
        band(left, right, static_cast<int>(i));
    }
    for (int32_t k = 0; k < 64; ++k) {
        int32_t left = middle + ((k + 1) * half) / 64;
        int32_t right = middle + ((k + 2) * half) / 64 - 1;
        if (right <= left) right = left + 1;
        // A band that would pass the far edge is left out whole, so the last pixels may keep the
        // base colour.
        if (right > to) break;
        band(left, right, static_cast<int>(63 - k));
    }
    if (!gathered) return;
    for (int y = y1; y <= y2; ++y) {
        int row = y + d.originRow;
        if (row < 0 || row > d.displayBottom) continue;
        // The mask row is chosen by logical y, as in fillPattern, while the byte written follows
        // the display row.
        const uint8_t* mask = &masks[static_cast<size_t>(y & 7) * d.pitch];
        for (int column = 0; column < d.pitch; ++column)
            if (mask[column]) writeByte(row * d.pitch + column, mask[column], shade);
    }
}

// ---- rectangle save and restore ------------------------------------------------

long imageSize(int x1, int y1, int x2, int y2) {
    // Sixteen-pixel words per row, rounded up: a width of 20 takes 2. Each word costs 8 bytes, 2
    // in each of the four planes.
    long words = (x2 - x1 + 16) / 16;
    long rows = y2 - y1 + 1;
    if (words <= 0 || rows <= 0) return 0;
    // Allows at most 8191 words in all, which gives 4 + 8 x 8191 = 65532 bytes. A 640 x 400 area
    // needs 16000 words and so yields 0.
    if (2 * words * rows + 1 >= 16384) return 0;
    return 4 + 8 * words * rows;
}

// Nothing here checks the room in block: the caller must provide the bytes imageSize gives, and
// must not call when that is 0.
void getImage(int x1, int y1, int x2, int y2, uint8_t* block) {
    const DisplayState& d = display();
    int width = x2 - x1 + 1, rows = y2 - y1 + 1;
    int bytes = ((width + 15) / 16) * 2;
    put16(block, width - 1);
    put16(block + 2, rows - 1);
    uint8_t* out = block + 4;
    int dx = x1 + d.originColumn * 8;
    int column = dx >> 3;  // arithmetic shift: floor for pixels left of the display
    int shift = dx & 7;
    int usedBytes = (width + 7) / 8;
    // Blanks the pixels beyond the width in the last used byte. A width of 20 has 4 bytes per row
    // and plane, of which 3 are used, the last with mask 0xF0.
    uint8_t lastMask = rightMask(width - 1);
    uint8_t* planes[4];
    for (int p = 0; p < 4; ++p) planes[p] = plat::video().plane[p];
    // The display bytes a row reads: its own, and one more when the block
    // does not start on a byte.
    const int reach = usedBytes + (shift ? 1 : 0);
    for (int r = 0; r < rows; ++r) {
        int row = y1 + r + d.originRow;
        // Only a row whose every source byte is on the display may be read directly. The others go
        // through readDisplayByte, which gives 0 for what lies outside.
        if (usedBytes > 0 && row >= 0 && row <= d.displayBottom && column >= 0 && column + reach <= d.pitch) {
            // Wholly on the display: read straight from the planes.
            for (int p = 0; p < 4; ++p) {
                const uint8_t* from = planes[p] + row * d.pitch + column;
                // With shift 3 an output byte joins the low five bits of one display byte to the
                // top three of the next. With shift 0 no next byte is read, as it might lie past
                // the row.
                if (shift == 0) std::memcpy(out, from, static_cast<size_t>(usedBytes));
                else
                    for (int j = 0; j < usedBytes; ++j)
                        out[j] = static_cast<uint8_t>((from[j] << shift) | (from[j + 1] >> (8 - shift)));
                out[usedBytes - 1] &= lastMask;
                if (bytes > usedBytes) std::memset(out + usedBytes, 0, static_cast<size_t>(bytes - usedBytes));
                out += bytes;
            }
            continue;
        }
        for (int p = 0; p < 4; ++p) {
            for (int j = 0; j < bytes; ++j) {
                uint8_t v = 0;
                if (j < usedBytes) {
                    int hi = readDisplayByte(p, column + j, row);
                    int lo = shift ? readDisplayByte(p, column + j + 1, row) : 0;
                    v = static_cast<uint8_t>((hi << shift) | (lo >> (8 - shift)));
                    if (j == usedBytes - 1) v &= lastMask;
                }
                out[j] = v;
            }
            out += bytes;
        }
    }
}

// The reverse of getImage: moves each row right to the pixel position of x and writes it over what
// is there. The size comes from the block's header, so the block must be filled first.
void putImage(int x, int y, const uint8_t* block) {
    const DisplayState& d = display();
    int width = get16(block) + 1, rows = get16(block + 2) + 1;
    int bytes = ((width + 15) / 16) * 2;
    const uint8_t* in = block + 4;
    int dx1 = x + d.originColumn * 8, dx2 = dx1 + width - 1;
    int first = dx1 >> 3, last = dx2 >> 3;
    int shift = dx1 & 7;
    uint8_t* planes[4];
    for (int p = 0; p < 4; ++p) planes[p] = plat::video().plane[p];
    for (int r = 0; r < rows; ++r) {
        int row = y + r + d.originRow;
        if (row >= 0 && row <= d.displayBottom && first >= 0 && last < d.pitch) {
            // Wholly on the display: written straight into the planes.
            for (int p = 0; p < 4; ++p) {
                uint8_t* to = planes[p] + row * d.pitch;
                for (int c = first; c <= last; ++c) {
                    int k = c - first;
                    // Each display byte takes the tail of the previous block byte and the head of
                    // the current one. With shift 3 and width 16, two block bytes spread over
                    // three display bytes; the third has no current byte, so lo is 0, and
                    // rightMask keeps its top three pixels.
                    int hi = (k - 1 >= 0 && k - 1 < bytes) ? in[k - 1] : 0;
                    int lo = k < bytes ? in[k] : 0;
                    uint8_t v = static_cast<uint8_t>(shift ? ((hi << (8 - shift)) | (lo >> shift)) : lo);
                    uint8_t mask = 0xFF;
                    if (c == first) mask &= leftMask(dx1);
                    if (c == last) mask &= rightMask(dx2);
                    to[c] = static_cast<uint8_t>((to[c] & ~mask) | (v & mask));
                }
                in += bytes;
            }
            continue;
        }
        // Rows partly or wholly off the display are still walked through, so that the read
        // position stays in step with the rows that follow.
        for (int p = 0; p < 4; ++p) {
            for (int c = first; c <= last; ++c) {
                int k = c - first;
                int hi = (k - 1 >= 0 && k - 1 < bytes) ? in[k - 1] : 0;
                int lo = k < bytes ? in[k] : 0;
                uint8_t v = static_cast<uint8_t>(shift ? ((hi << (8 - shift)) | (lo >> shift)) : lo);
                uint8_t mask = 0xFF;
                if (c == first) mask &= leftMask(dx1);
                if (c == last) mask &= rightMask(dx2);
                writeDisplayByte(p, c, row, v, mask);
            }
            in += bytes;
        }
    }
}

// ---- sprites ------------------------------------------------------------------

long spriteSize(int byteX1, int y1, int byteX2, int y2) {
    // Counts whole words only: byte columns 0..4 give 2 words, so the fifth column is not
    // included. grabSprite counts the same way, and the two must agree for the block to fit.
    long words = (byteX2 - byteX1 + 1) / 2, rows = y2 - y1 + 1;
    if (words < 0 || rows < 0) return 4;
    return 4 + 4 * 2 * words * rows;
}

void grabSprite(int byteX1, int y1, int byteX2, int y2, uint8_t* block) {
    const DisplayState& d = display();
    int words = (byteX2 - byteX1 + 1) / 2, rows = y2 - y1 + 1;
    // An empty or reversed area becomes a block of just the 4-byte header, the size spriteSize
    // returns for it.
    if (words < 0) words = 0;
    if (rows < 0) rows = 0;
    put16(block, words);
    put16(block + 2, rows);
    // Whole planes follow one another here, unlike image blocks, which change plane within each
    // row; the two kinds of block cannot be exchanged.
    uint8_t* out = block + 4;
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < rows; ++r)
            for (int j = 0; j < 2 * words; ++j)
                *out++ = readDisplayByte(p, d.originColumn + byteX1 + j, y1 + r + d.originRow);
}

void drawSprite(int x, int y, const uint8_t* block) {
    const DisplayState& d = display();
    int words = get16(block), rows = get16(block + 2);
    int length = 2 * words;
    const uint8_t* planes = block + 4;
    // Sprites lie on byte borders: x is rounded down to a multiple of 8, so 13 draws at 8.
    int left = x & ~7;
    int skipRows = 0;
    if (y < d.clipTop) {
        // Must be worked out before y moves to the clip edge; it tells how many rows of the block
        // to pass over.
        skipRows = d.clipTop - y;
        if (skipRows >= rows) return;
        y = d.clipTop;
    }
    if (y > d.clipBottom) return;
    int keptRows = rows - skipRows;
    if (y + keptRows - 1 > d.clipBottom) keptRows = d.clipBottom - y + 1;
    if (left > d.clipRight || left + 8 * length - 1 < d.clipLeft) return;
    // Bytes of the row that lie within the clip rectangle.
    int firstByte = 0, lastByte = length - 1;
    uint8_t firstMask = 0xFF, lastMask = 0xFF;
    if (left + 8 * length - 1 > d.clipRight) {
        // The last byte still touched by the clip rectangle; its mask cuts the pixels beyond the
        // edge. The logical clipRight serves for the mask because the origin moves by whole bytes.
        lastByte = (d.clipRight - left) >> 3;
        lastMask = rightMask(d.clipRight);
    }
    if (left < d.clipLeft) {
        firstByte = (d.clipLeft - left) >> 3;
        firstMask = leftMask(d.clipLeft);
    }
    int column0 = d.originColumn + (left >> 3);
    for (int p = 0; p < 4; ++p) {
        // The step between planes uses the full height from the header, not keptRows; otherwise a
        // sprite cut at top or bottom would take planes 1 to 3 from the wrong place.
        const uint8_t* plane = planes + static_cast<size_t>(p) * rows * length;
        for (int r = 0; r < keptRows; ++r) {
            const uint8_t* src = plane + static_cast<size_t>(skipRows + r) * length;
            int row = y + r + d.originRow;
            for (int b = firstByte; b <= lastByte; ++b) {
                // When one byte holds both clip edges, both masks apply to it.
                uint8_t mask = 0xFF;
                if (b == firstByte) mask &= firstMask;
                if (b == lastByte) mask &= lastMask;
                writeDisplayByte(p, column0 + b, row, src[b], mask);
            }
        }
    }
}

// ---- palette ------------------------------------------------------------------

void setPaletteEntry(int index, Grb12 value) {
    if (index < 0 || index > 15) return;
    auto& dac = plat::video().dac[index];
    // Reorders green, red, blue into the hardware's red, green, blue and multiplies each 0..15
    // part by 4: 0x0F0 gives 60, 0, 0.
    dac[0] = static_cast<uint8_t>(4 * ((value >> 4) & 15));
    dac[1] = static_cast<uint8_t>(4 * ((value >> 8) & 15));
    dac[2] = static_cast<uint8_t>(4 * (value & 15));
}

void applyPicturePalette(uint8_t paletteMode, bool halfBright) {
    PictureTriplets& pal = picturePalette();
    // This changes the stored palette itself, so repeated calls darken it further: 15, 7, 3, 1, 0.
    // The full colours return only when the palette is taken from a picture again.
    if (halfBright)
        for (auto& entry : pal.rgb)
            for (uint8_t& c : entry) c = static_cast<uint8_t>(c / 2);
    // The row counts only for modes other than 'A'; mode 'A' shows the halved colours themselves.
    int row = halfBright ? 1 : 0;
    for (int i = 0; i < 16; ++i) {
        int red = pal.rgb[i][0], green = pal.rgb[i][1], blue = pal.rgb[i][2];
        Grb12 value;
        if (paletteMode == 'A') {
            value = static_cast<Grb12>((red & 15) << 4 | (green & 15) << 8 | (blue & 15));
        } else {
            // Three parts of 15 sum to 45, and 45 / 6 = 7, the last column; a pure red of 15 gives
            // 15 / 6 = 2.
            int b = (red + green + blue) / 6;
            if (b > 7) b = 7;  // components above 15 are never stored; stay inside the table
            value = kBrightnessTable[row][b];
        }
        setPaletteEntry(i, value);
    }
}
