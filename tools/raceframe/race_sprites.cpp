/*
 * Turns decoded XG4 pictures into byte-aligned sprites of four bit planes and a mask. A picture
 * passes from loadPicture into Sheet::image, grab reads it back through planeByte, and cutRunners
 * calls grab with the fixed cell positions of a runner sheet. Columns count bytes of eight pixels,
 * rows count single pixel rows.
 */
#include "tools/raceframe/race_sprites.h"

#include <fstream>
#include <iterator>

namespace race_sprites {

namespace {

// Which mask of the four running masks each running cell uses.
constexpr int kRunningMaskTable[64] = {0, 1, 2, 3, 2, 0, 1, 3, 1, 2, 0, 3, 0, 1, 2, 3, 2, 0, 1, 3, 1, 2,
                                       0, 3, 0, 1, 2, 3, 2, 0, 1, 3, 0, 1, 2, 3, 2, 0, 1, 3, 1, 2, 0, 3,
                                       0, 1, 2, 3, 2, 0, 1, 3, 1, 2, 0, 3, 0, 1, 2, 3, 2, 0, 1, 3};

}  // namespace

bool loadPicture(const std::string& dir, const std::string& name, xg4enc::IndexedImage& out, size_t* length) {
    std::ifstream in(dir + "/" + name + ".XG4", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (length) *length = bytes.size();
    std::string error;
    // A file that does not open yields no bytes, so missing and empty files both fail here before
    // the decoder runs.
    return !bytes.empty() && xg4enc::decode(bytes.data(), bytes.size(), out, error) == 0;
}

int Sheet::planeByte(int plane, int column, int row) const {
    int v = 0;
    // The leftmost pixel goes to the top bit: a plane bit set in pixels 0 and 7 alone gives 0x81.
    for (int bit = 0; bit < 8; ++bit)
        if ((image.at(column * 8 + bit, row) >> plane) & 1) v |= 0x80 >> bit;
    return v;
}

Sprite grab(const Sheet& s, int column, int row, int columns, int rows, int maskColumn, int maskRow) {
    Sprite sp;
    sp.columns = columns;
    sp.rows = rows;
    // Planes and mask grow in the same row-by-row order, so byte r * columns + c of each belongs
    // together.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            for (int p = 0; p < 4; ++p) sp.planes[p].push_back(uint8_t(s.planeByte(p, column + c, row + r)));
            sp.mask.push_back(uint8_t(s.planeByte(2, maskColumn + c, maskRow + r)));
        }
    return sp;
}

RunnerSprites cutRunners(const Sheet& s) {
    RunnerSprites out;
    for (int k = 0; k < 64; ++k) {
        // Thirteen cells fill a row; cell 63 lands at column 66, row 128, which leaves column 72
        // of that row for mask 0.
        const int column = 6 * (k % 13), row = 32 * (k / 13);
        const int t = kRunningMaskTable[k];
        const int maskColumn = t == 0 ? 72 : 6 * (t - 1), maskRow = t == 0 ? 128 : 160;
        out.running[k] = grab(s, column, row, 6, 32, maskColumn, maskRow);
    }
    // Row 160 begins with masks 1 to 3, hence the start at column 18.
    int column = 18, row = 160;
    for (int k = 0; k < 64; ++k) {
        out.air[k] = grab(s, column, row, 6, 32, 12 + 6 * (k % 4), 320);
        column += 6;
        if (column > 72) {
            column = 0;
            row += 32;
        }
    }
    column = 36;
    row = 320;
    for (int n = 0; n < 16; ++n) {
        out.markers[n] = grab(s, column, row, 4, 32, 20, 352);
        column += 4;
        if (column > 76) {
            column = 0;
            row += 32;
        }
    }
    return out;
}

}  // namespace race_sprites
