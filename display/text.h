// Shift-JIS text on the logical screen: the built-in half-width font and the
// font service's full-width glyphs.
#pragma once
#include <cstddef>
#include <cstdint>

// Status of the glyph reader: ready, the read function not supported (the
// font file is missing), the reader's address not obtained.
constexpr uint8_t kGlyphReaderReady = 0;
constexpr uint8_t kGlyphReaderUnsupported = 0x86;
constexpr uint8_t kGlyphReaderFailed = 5;

// A lead byte of a double-byte code: 0x81..0x9F, 0xE0..0xFC.
constexpr bool isLeadByte(uint8_t b) { return (b > 0x80 && b < 0xA0) || (b >= 0xE0 && b <= 0xFC); }

// Asks the font service for its 16 x 16 glyph reader and returns its status.
// Without a reader, readGlyph leaves the glyph unchanged.
uint8_t openGlyphReader();
// Fills the 32-byte glyph of a double-byte code (16 rows, left byte first).
uint8_t readGlyph(uint16_t code, uint8_t glyph[32]);
// A second Shift-JIS line for the fatal message when the reader is not
// ready: which font file was looked for and the package that has it; nullptr
// when the reader is ready.
const char* glyphReaderProblem();

// Draws the text with the top-left pixel of its first cell at logical (x, y),
// clipped to the clip rectangle. fg: low four bits; bg: transparent when its
// low byte is 0xFF, else the colour of the cells' clear pixels.
void drawText(int x, int y, const char* text, int fg, int bg);
// The same text event, drawing only the characters from byte `from` (the
// start of a character) on, at the place they have in the whole text: for a
// caller that knows the screen still shows the characters before it, drawn
// the same way.
void drawTextFrom(int x, int y, const char* text, size_t from, int fg, int bg);
