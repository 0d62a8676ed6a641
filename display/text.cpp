// Text drawing. The glyphs arrive with the font stand-in; until then every
// text reaches the trace (what scripts and tests read) but draws no pixels.
#include "display/text.h"

#include <cstring>

#include "display/platform/session.h"

uint8_t openGlyphReader() { return kGlyphReaderReady; }

uint8_t readGlyph(uint16_t, uint8_t*) { return kGlyphReaderReady; }

void drawText(int x, int y, const char* text, int fg, int bg) {
    int background = (bg & 0xFF) == 0xFF ? -1 : bg;
    plat::traceText(x, y, fg & 15, background, {text, std::strlen(text)});
}
