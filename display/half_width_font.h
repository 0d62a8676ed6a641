// The built-in font of single-byte characters: 256 glyphs of 8 x 16 pixels,
// one byte per row from the top, bit 7 the leftmost pixel. ASCII with the yen
// sign at 0x5C, half-width katakana at 0xA1..0xDF, the inverse seven-segment
// face at 0x01..0x0D (blank, point, digits 0 to 9, minus), line and block
// symbols elsewhere. The table is generated at build time.
#pragma once
#include <cstdint>

extern const uint8_t kHalfWidthFont[256][16];

// The seven-segment face: blank, decimal point and minus; digit d is
// kSegmentDigit0 + d.
constexpr uint8_t kSegmentBlank = 0x01;
constexpr uint8_t kSegmentPoint = 0x02;
constexpr uint8_t kSegmentDigit0 = 0x03;
constexpr uint8_t kSegmentMinus = 0x0D;
