// Glyphs out of the system's bitmap font files (PCF, plain or gzip-
// compressed), through FreeType: the font service reads the full-width font
// with it a glyph at a time, and the build step that makes the built-in
// single-byte font draws the 8 x 16 one whole.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

// An opened font file, held uncompressed in memory so that a glyph is read
// without going through the file again.
class BitmapFont {
public:
    BitmapFont();
    ~BitmapFont();
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    // False when the file cannot be read as a bitmap font.
    bool open(const char* path);
    void close();
    bool isOpen() const;

    // Draws the glyph of a native code (JIS X 0208 or JIS X 0201) into a cell
    // of cellWidth x 16 pixels, cellWidth / 8 bytes a row, bit 7 leftmost,
    // over what the cell holds; false, cell unchanged, when the font lacks it.
    bool draw(uint32_t code, int cellWidth, uint8_t* cell) const;

    // True when the font has at least one glyph among the codes codeOf(0)
    // .. codeOf(count - 1) that it can draw.
    bool hasAnyOf(int count, uint32_t (*codeOf)(int index)) const;

private:
    struct Face;
    std::unique_ptr<Face> face_;
};

// Draws the glyphs of codeOf(0) .. codeOf(count - 1) into cells of cellWidth
// x 16 pixels, cell i at cells + i * cellWidth * 2; a code the font lacks
// leaves its cell as it was. Gives the number of glyphs drawn, -1 when the
// file cannot be read as a bitmap font.
int drawBitmapFont(const char* path, int cellWidth, int count, uint32_t (*codeOf)(int index), uint8_t* cells);

}  // namespace plat
