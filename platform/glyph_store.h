// The store of user-defined glyphs: the memory of the resident font driver
// into which glyphseed installs the game's own characters and from which the
// game reads them. It lives in a file (TURFHOLD_GLYPHS) so that it outlasts
// the glyphseed run, as the resident driver did.
//
// Layout: one 32-byte glyph (16 rows, left byte then right byte) for every
// code with lead byte 0xF0..0xF9 and any trail byte, at offset
// ((lead - 0xF0) * 256 + trail) * 32; 81,920 bytes in all. Codes never
// written read as blank glyphs, and so does a store that does not exist.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

constexpr uint16_t kFirstUserCode = 0xF040;
constexpr uint16_t kLastUserCode = 0xF9FF;
constexpr size_t kGlyphStoreSize = 10 * 256 * 32;

// TURFHOLD_GLYPHS, else ${XDG_DATA_HOME:-$HOME/.local/share}/turfhold/glyphs.bin.
std::string glyphStorePath();

// True for a code the store keeps: lead 0xF0..0xF9, trail 0x40..0x7E or 0x80..0xFC.
bool userCodeValid(uint16_t code);

// Fills glyph with the stored glyph of a user-defined code (blank when none).
// False when the code is not a user-defined code.
bool readUserGlyph(uint16_t code, uint8_t glyph[32]);

// The write side, used by glyphseed. Opening creates the store (and its
// directory) when missing; it fails when the store cannot be written.
bool openGlyphStoreForWriting();
// 0 when written; non-zero (refused) for an invalid code or a failed write.
int writeUserGlyph(uint16_t code, const uint8_t glyph[32]);
void closeGlyphStore();

// Drops any cached copy, so the next read sees the file as it is now.
void reloadGlyphStore();

}  // namespace plat
