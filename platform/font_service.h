// The font driver stand-in: the full-width (double-byte) 16 x 16 glyphs of
// the system's Japanese bitmap font, the user-defined characters of the
// glyph store, and the signs the game draws itself.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// The file the full-width glyphs come from and the package that has it.
constexpr const char* kFullWidthFontFile = "shnmk16.pcf.gz";
constexpr const char* kFullWidthFontPackage = "xfonts-shinonome";
// The 8 x 16 font the built-in single-byte font is made from at build time.
constexpr const char* kHalfWidthFontFile = "shnm8x16r.pcf.gz";

// TURFHOLD_FONTS, else /usr/share/fonts/X11/misc.
std::string fontDirectory();
// The full path of the full-width font as it is looked for.
std::string fullWidthFontPath();

// Asks the service for its glyph reader: 0 when it reads glyphs, 0x86 when
// the font file is missing or unreadable (the read function is not
// supported). The font is loaded once; later calls give the same answer.
uint8_t openFontService();
// Drops the loaded font, so the next open looks for the file again.
void closeFontService();

// Shift-JIS code to the JIS X 0208 code (row and cell 0x21..0x7E each); 0
// for a code outside its 94 x 94 grid.
uint16_t sjisToJis(uint16_t code);

// Fills the 32-byte glyph (16 rows, left byte first, bit 7 leftmost) of a
// double-byte code: user-defined codes (lead bytes 0xF0..0xF9) from the
// glyph store, the game's own signs, JIS X 0208 from the font; codes the
// font lacks are blank. False, glyph unchanged, while the service is not
// open.
bool readFontGlyph(uint16_t code, uint8_t glyph[32]);

// The game's own sign drawn by the service: the class label "under ten
// thousand" (two small characters in one cell).
constexpr uint16_t kSignManShita = 0xEBD7;

}  // namespace plat
