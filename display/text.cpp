#include "display/text.h"

#include <cstring>
#include <string>

#include "display/half_width_font.h"
#include "display/screen.h"
#include "platform/session.h"
#include "platform/video.h"

namespace {

inline uint8_t leftMask(int x) { return static_cast<uint8_t>(0xFF >> (x & 7)); }
inline uint8_t rightMask(int x) { return static_cast<uint8_t>(0xFF << (7 - (x & 7))); }

// One glyph of width 8 or 16 at logical (x, y), rows firstRow..lastRow of the
// cell, pixel columns between clipX1 and clipX2 (logical).
void drawGlyph(int x, int y, const uint8_t* glyph, int width, int firstRow, int lastRow, int clipX1, int clipX2, int fg,
               int bg) {
    const DisplayState& d = display();
    uint8_t* planes[4];
    for (int p = 0; p < 4; ++p) planes[p] = plat::video().plane[p];
    int dx = x + d.originColumn * 8;
    int lo = clipX1 + d.originColumn * 8, hi = clipX2 + d.originColumn * 8;
    if (lo < dx) lo = dx;
    if (hi > dx + width - 1) hi = dx + width - 1;
    if (lo < 0) lo = 0;
    if (hi > d.displayRight) hi = d.displayRight;
    if (lo > hi) return;
    int firstByte = lo >> 3, lastByte = hi >> 3;
    int shift = dx & 7;
    // Each plane's bit of the two colours, as a whole byte.
    uint8_t fgPlane[4], bgPlane[4];
    for (int p = 0; p < 4; ++p) {
        fgPlane[p] = ((fg >> p) & 1) ? 0xFF : 0;
        bgPlane[p] = (bg >= 0 && ((bg >> p) & 1)) ? 0xFF : 0;
    }
    int base = dx >> 3;
    for (int r = firstRow; r <= lastRow; ++r) {
        int row = y + r + d.originRow;
        if (row < 0 || row > d.displayBottom) continue;
        // The glyph row in the top bits of a 24-bit window starting at byte
        // column base, moved right by the cell's offset within that byte.
        uint32_t bits = width == 16 ? (glyph[r * 2] << 16 | glyph[r * 2 + 1] << 8) : glyph[r] << 16;
        uint32_t cell = width == 16 ? 0xFFFF00u : 0xFF0000u;
        bits >>= shift;
        cell >>= shift;
        for (int c = firstByte; c <= lastByte; ++c) {
            int k = c - base;  // 0..2
            uint8_t set = static_cast<uint8_t>(bits >> (16 - 8 * k));
            uint8_t area = static_cast<uint8_t>(cell >> (16 - 8 * k));
            uint8_t clip = 0xFF;
            if (c == firstByte) clip &= leftMask(lo);
            if (c == lastByte) clip &= rightMask(hi);
            // The glyph's pixels in the foreground and the rest of its cell
            // in the background (none when transparent), in one pass.
            const uint8_t front = static_cast<uint8_t>(set & clip);
            const uint8_t back = bg >= 0 ? static_cast<uint8_t>(~set & area & clip) : 0;
            const uint8_t touched = static_cast<uint8_t>(front | back);
            if (touched == 0) continue;
            const int offset = row * d.pitch + c;
            for (int p = 0; p < 4; ++p) {
                uint8_t& b = planes[p][offset];
                b = static_cast<uint8_t>((b & ~touched) | (front & fgPlane[p]) | (back & bgPlane[p]));
            }
        }
    }
}

}  // namespace

void drawText(int x, int y, const char* text, int fg, int bg) { drawTextFrom(x, y, text, 0, fg, bg); }

void drawTextFrom(int x, int y, const char* text, size_t from, int fg, int bg) {
    bool transparent = (bg & 0xFF) == 0xFF;
    fg &= 15;
    plat::traceText(x, y, fg, transparent ? -1 : bg, {text, std::strlen(text)});
    int background = transparent ? -1 : (bg & 15);

    const DisplayState& d = display();
    if (x > d.clipRight || y > d.clipBottom || y + 15 < d.clipTop) return;
    int firstRow = y < d.clipTop ? d.clipTop - y : 0;
    int lastRow = y + 15 > d.clipBottom ? d.clipBottom - y : 15;

    const auto* s = reinterpret_cast<const uint8_t*>(text);
    const auto* start = s + from;
    // Characters whose cells lie wholly left of the clip rectangle, and
    // those before the first one to draw.
    while (*s) {
        if (isLeadByte(*s)) {
            if (s[1] == 0) return;
            if (s >= start && x + 15 >= d.clipLeft) break;
            s += 2;
            x += 16;
        } else {
            if (s >= start && x + 7 >= d.clipLeft) break;
            s += 1;
            x += 8;
        }
    }
    uint8_t wide[32];
    while (*s) {
        bool isDouble = isLeadByte(*s);
        if (isDouble && s[1] == 0) return;  // a lone lead byte is not drawn
        if (x > d.clipRight) return;
        const uint8_t* glyph;
        int width;
        if (isDouble) {
            std::memset(wide, 0, sizeof wide);  // blank when no reader fills it
            readGlyph(static_cast<uint16_t>(s[0] << 8 | s[1]), wide);
            glyph = wide;
            width = 16;
            s += 2;
        } else {
            glyph = kHalfWidthFont[*s];
            width = 8;
            s += 1;
        }
        drawGlyph(x, y, glyph, width, firstRow, lastRow, d.clipLeft, d.clipRight, fg, background);
        x += width;
    }
}
