#include "platform/font_service.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/bitmap_font.h"
#include "platform/glyph_store.h"

namespace plat {
namespace {

constexpr int kGrid = 94;
constexpr uint8_t kNotLoaded = 0xFF;

uint8_t status = kNotLoaded;
// Every glyph of the 94 x 94 grid, loaded once: the font file is compressed,
// and reading single glyphs out of it on demand would decompress it anew.
std::vector<uint8_t> grid;

// The sign 0xEBD7: a small "万" on the left half and "下" on the right.
const uint8_t kManShitaGlyph[32] = {
    0x00, 0x00,
    0x00, 0x00,
    0x00, 0x00,
    0xFE, 0xFE,
    0x20, 0x10,
    0x20, 0x10,
    0x3E, 0x18,
    0x22, 0x14,
    0x22, 0x12,
    0x42, 0x10,
    0x42, 0x10,
    0x86, 0x10,
    0x00, 0x10,
    0x00, 0x00,
    0x00, 0x00,
    0x00, 0x00,
};

// Cell i of the grid: row i / 94, cell i % 94, each from 0x21.
uint32_t jisOfCell(int i) { return static_cast<uint32_t>((0x21 + i / kGrid) << 8 | (0x21 + i % kGrid)); }

bool loadGrid(const std::string& path) {
    grid.assign(static_cast<size_t>(kGrid) * kGrid * 32, 0);
    if (drawBitmapFont(path.c_str(), 16, kGrid * kGrid, jisOfCell, grid.data()) > 0) return true;
    grid.clear();
    return false;
}

}  // namespace

std::string fontDirectory() {
    const char* dir = std::getenv("TURFHOLD_FONTS");
    return dir && *dir ? std::string(dir) : std::string("/usr/share/fonts/X11/misc");
}

std::string fullWidthFontPath() { return fontDirectory() + "/" + kFullWidthFontFile; }

uint8_t openFontService() {
    if (status == kNotLoaded) status = loadGrid(fullWidthFontPath()) ? 0 : 0x86;
    return status;
}

void closeFontService() {
    status = kNotLoaded;
    grid.clear();
    grid.shrink_to_fit();
}

uint16_t sjisToJis(uint16_t code) {
    int lead = code >> 8, trail = code & 0xFF;
    int row;
    if (lead >= 0x81 && lead <= 0x9F) row = (lead - 0x70) * 2;
    else if (lead >= 0xE0 && lead <= 0xEF) row = (lead - 0xB0) * 2;
    else return 0;
    int cell;
    if (trail >= 0x40 && trail <= 0x7E) cell = trail - 0x1F, row -= 1;
    else if (trail >= 0x80 && trail <= 0x9E) cell = trail - 0x20, row -= 1;
    else if (trail >= 0x9F && trail <= 0xFC) cell = trail - 0x7E;
    else return 0;
    if (row < 0x21 || row > 0x7E) return 0;
    return static_cast<uint16_t>(row << 8 | cell);
}

bool readFontGlyph(uint16_t code, uint8_t glyph[32]) {
    if (status != 0) return false;
    if (code >> 8 >= 0xF0 && code >> 8 <= 0xF9) {
        if (!readUserGlyph(code, glyph)) std::memset(glyph, 0, 32);
        return true;
    }
    if (code == kSignManShita) {
        std::memcpy(glyph, kManShitaGlyph, 32);
        return true;
    }
    uint16_t jis = sjisToJis(code);
    if (jis == 0) {
        std::memset(glyph, 0, 32);
        return true;
    }
    size_t index = static_cast<size_t>((jis >> 8) - 0x21) * kGrid + ((jis & 0xFF) - 0x21);
    std::memcpy(glyph, &grid[index * 32], 32);
    return true;
}

}  // namespace plat
