// Glyphs out of the system's bitmap font files (PCF), through FreeType: the
// font service loads the full-width font with it, and the build step that
// makes the built-in single-byte font the 8 x 16 one.
#pragma once
#include <cstdint>

namespace plat {

// Draws the glyphs of codeOf(0) .. codeOf(count - 1) (the font's native
// codes: JIS X 0208 or JIS X 0201) into cells of cellWidth x 16 pixels,
// cellWidth / 8 bytes a row, bit 7 leftmost, cell i at cells + i * cellWidth
// * 2; a code the font lacks leaves its cell as it was. Gives the number of
// glyphs drawn, -1 when the file cannot be read as a bitmap font.
int drawBitmapFont(const char* path, int cellWidth, int count, uint32_t (*codeOf)(int index), uint8_t* cells);

}  // namespace plat
