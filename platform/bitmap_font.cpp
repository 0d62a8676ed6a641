#include "platform/bitmap_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace plat {

int drawBitmapFont(const char* path, int cellWidth, int count, uint32_t (*codeOf)(int index), uint8_t* cells) {
    FT_Library library;
    if (FT_Init_FreeType(&library)) return -1;
    FT_Face face;
    if (FT_New_Face(library, path, 0, &face)) {
        FT_Done_FreeType(library);
        return -1;
    }
    // Charmap 0 of a bitmap font carries its native codes.
    bool ok = face->num_charmaps > 0 && FT_Set_Charmap(face, face->charmaps[0]) == 0 &&
              face->num_fixed_sizes > 0 && FT_Select_Size(face, 0) == 0;
    int found = ok ? 0 : -1;
    const int rowBytes = cellWidth / 8;
    const int ascent = ok ? static_cast<int>(face->size->metrics.ascender >> 6) : 0;
    for (int i = 0; ok && i < count; ++i) {
        FT_UInt index = FT_Get_Char_Index(face, codeOf(i));
        if (index == 0) continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_MONO) continue;
        uint8_t* out = cells + static_cast<size_t>(i) * rowBytes * 16;
        int top = ascent - slot->bitmap_top;
        for (unsigned r = 0; r < bm.rows; ++r) {
            int y = top + static_cast<int>(r);
            if (y < 0 || y >= 16) continue;
            for (unsigned c = 0; c < bm.width; ++c) {
                int x = slot->bitmap_left + static_cast<int>(c);
                if (x < 0 || x >= cellWidth) continue;
                if ((bm.buffer[r * bm.pitch + c / 8] >> (7 - c % 8)) & 1)
                    out[y * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
        ++found;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return found;
}

}  // namespace plat
