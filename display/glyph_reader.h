// The 16 x 16 glyph reader the font service hands over: the full-width
// glyphs of the text, and the status the start-up checks before the first
// screen.
#pragma once
#include <cstdint>

// Status of the glyph reader: ready, the read function not supported (the
// font file is missing), the reader's address not obtained.
constexpr uint8_t kGlyphReaderReady = 0;
constexpr uint8_t kGlyphReaderUnsupported = 0x86;
constexpr uint8_t kGlyphReaderFailed = 5;

// Asks the font service for its 16 x 16 glyph reader and returns its status.
// Without a reader, readGlyph leaves the glyph unchanged.
uint8_t openGlyphReader();
// Fills the 32-byte glyph of a double-byte code (16 rows, left byte first).
uint8_t readGlyph(uint16_t code, uint8_t glyph[32]);
// A second Shift-JIS line for the fatal message when the reader is not
// ready: which font file was looked for and the package that has it; nullptr
// when the reader is ready.
const char* glyphReaderProblem();
