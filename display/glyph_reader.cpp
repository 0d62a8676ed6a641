#include "display/glyph_reader.h"

#include <string>

#include "platform/console.h"
#include "platform/font_service.h"

namespace {
uint8_t readerStatus = kGlyphReaderFailed;
bool readerAsked = false;
}  // namespace

uint8_t openGlyphReader() {
    readerAsked = true;
    // The service either hands over its reader (status 0) or does not support
    // the read function (no font).
    readerStatus = plat::openFontService() == 0 ? kGlyphReaderReady : kGlyphReaderUnsupported;
    return readerStatus;
}

uint8_t readGlyph(uint16_t code, uint8_t glyph[32]) {
    if (readerStatus != kGlyphReaderReady) return readerStatus;  // the do-nothing reader
    plat::readFontGlyph(code, glyph);
    return kGlyphReaderReady;
}

const char* glyphReaderProblem() {
    if (!readerAsked) openGlyphReader();
    if (readerStatus == kGlyphReaderReady) return nullptr;
    static std::string line;
    line = plat::utf8ToSjis("フォントファイル " + plat::fullWidthFontPath() + " が読めません。Debian のパッケージ " +
                            plat::kFullWidthFontPackage +
                            " を入れてください（フォントの場所は TURFHOLD_FONTS で変えられます）。");
    return line.c_str();
}
