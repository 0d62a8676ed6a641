#include "platform/font_service.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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
// The font, opened once (and held uncompressed), and the glyphs of the
// 94 x 94 grid drawn out of it: all of them once for the grid kept beside
// the glyph store, else each the first time it is read.
BitmapFont font;
std::vector<uint8_t> grid;
std::vector<bool> drawn;

// The sign 0xEBD7: a small "万" on the left half and "下" on the right.
const uint8_t kManShitaGlyph[32] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFE, 0xFE, 0x20, 0x10, 0x20, 0x10, 0x3E, 0x18, 0x22, 0x14,
    0x22, 0x12, 0x42, 0x10, 0x42, 0x10, 0x86, 0x10, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// Cell i of the grid: row i / 94, cell i % 94, each from 0x21.
uint32_t jisOfCell(int i) { return static_cast<uint32_t>((0x21 + i / kGrid) << 8 | (0x21 + i % kGrid)); }

constexpr size_t kGridBytes = static_cast<size_t>(kGrid) * kGrid * 32;

// The grid drawn whole, kept beside the glyph store so that a start draws
// nothing: a header naming the font file it was drawn from (its path, size
// and modification time, so that a changed font is drawn anew), then the
// 94 x 94 glyphs.
std::string gridCachePath() {
    std::string store = glyphStorePath();
    size_t slash = store.rfind('/');
    return (slash == std::string::npos ? std::string() : store.substr(0, slash + 1)) + "fullwidth16.cache";
}

std::string gridCacheHeader(const std::string& fontPath, const struct stat& st) {
    char line[160];
    std::snprintf(line, sizeof line, "turfhold 16-dot grid 1 %lld %lld.%09ld ", static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
    return line + fontPath + "\n";
}

bool readGridCache(const std::string& header) {
    FILE* f = std::fopen(gridCachePath().c_str(), "rb");
    if (!f) return false;
    std::string got(header.size(), '\0');
    grid.assign(kGridBytes, 0);
    bool ok = std::fread(got.data(), 1, got.size(), f) == got.size() && got == header &&
              std::fread(grid.data(), 1, kGridBytes, f) == kGridBytes && std::fgetc(f) == EOF;
    std::fclose(f);
    if (ok) drawn.assign(static_cast<size_t>(kGrid) * kGrid, true);
    return ok;
}

// Draws every glyph and keeps the grid for the next start; a place that
// cannot be written only means the next start draws again.
void writeGridCache(const std::string& header) {
    std::string path = gridCachePath(), temporary = path + ".new" + std::to_string(::getpid());
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return;
    for (int i = 0; i < kGrid * kGrid; ++i)
        if (!drawn[i]) {
            font.draw(jisOfCell(i), 16, &grid[static_cast<size_t>(i) * 32]);
            drawn[i] = true;
        }
    bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size() &&
              std::fwrite(grid.data(), 1, kGridBytes, f) == kGridBytes;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) std::remove(temporary.c_str());
}

bool openFont(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    const std::string header = gridCacheHeader(path, st);
    if (readGridCache(header)) return true;
    if (!font.open(path.c_str()) || !font.hasAnyOf(kGrid * kGrid, jisOfCell)) {
        font.close();
        grid.clear();
        return false;
    }
    grid.assign(kGridBytes, 0);
    drawn.assign(static_cast<size_t>(kGrid) * kGrid, false);
    writeGridCache(header);
    return true;
}

}  // namespace

std::string fontDirectory() {
    const char* dir = std::getenv("TURFHOLD_FONTS");
    return dir && *dir ? std::string(dir) : std::string("/usr/share/fonts/X11/misc");
}

std::string fullWidthFontPath() { return fontDirectory() + "/" + kFullWidthFontFile; }

uint8_t openFontService() {
    if (status == kNotLoaded) status = openFont(fullWidthFontPath()) ? 0 : 0x86;
    return status;
}

void closeFontService() {
    status = kNotLoaded;
    font.close();
    grid.clear();
    grid.shrink_to_fit();
    drawn.clear();
    drawn.shrink_to_fit();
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
    if (!drawn[index]) {
        font.draw(jis, 16, &grid[index * 32]);  // a code the font lacks stays blank
        drawn[index] = true;
    }
    std::memcpy(glyph, &grid[index * 32], 32);
    return true;
}

}  // namespace plat
