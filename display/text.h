// Shift-JIS text on the logical screen: the built-in half-width font and the
// font service's full-width glyphs.
#pragma once
#include <cstdint>

constexpr uint8_t kGlyphReaderReady = 0;
constexpr uint8_t kGlyphReaderUnsupported = 0x86;
constexpr uint8_t kGlyphReaderFailed = 5;

uint8_t openGlyphReader();
uint8_t readGlyph(uint16_t code, uint8_t glyph[32]);
void drawText(int x, int y, const char* text, int fg, int bg);
