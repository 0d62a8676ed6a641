// Shift-JIS text on the logical screen: the built-in half-width font and the
// font service's full-width glyphs (the glyph reader, included here for the
// text's users).
#pragma once
#include <cstddef>
#include <cstdint>

#include "display/glyph_reader.h"

// A lead byte of a double-byte code: 0x81..0x9F, 0xE0..0xFC.
constexpr bool isLeadByte(uint8_t b) { return (b > 0x80 && b < 0xA0) || (b >= 0xE0 && b <= 0xFC); }

// Draws the text with the top-left pixel of its first cell at logical (x, y),
// clipped to the clip rectangle. fg: low four bits; bg: transparent when its
// low byte is 0xFF, else the colour of the cells' clear pixels.
void drawText(int x, int y, const char* text, int fg, int bg);
// The same text event, drawing only the characters from byte `from` (the
// start of a character) on, at the place they have in the whole text: for a
// caller that knows the screen still shows the characters before it, drawn
// the same way.
void drawTextFrom(int x, int y, const char* text, size_t from, int fg, int bg);
