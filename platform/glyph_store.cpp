/*
 * Keeps user-defined glyphs in one file, serving reads from a memory copy while writes go straight
 * to disk. The two sides meet through the file and the cached flag, which a successful write
 * clears so that the next read loads the file again. Writing needs openGlyphStoreForWriting first;
 * reading needs no opening.
 */
#include "platform/glyph_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plat {
namespace {

std::vector<uint8_t> cache;  // the whole store, read at the first glyph read
bool cached = false;
FILE* writer = nullptr;

// The lead byte must already be checked as 0xF0..0xF9. Code 0xF140 gives (1 * 256 + 64) * 32 =
// 10240.
size_t offsetOf(uint16_t code) { return (static_cast<size_t>((code >> 8) - 0xF0) * 256 + (code & 0xFF)) * 32; }

// Creates each parent in turn: "/a/b/f" makes "/a", then "/a/b", and leaves "f" to fopen. Starting
// at 1 skips the root slash, which would give an empty name.
bool makeDirectories(const std::string& path) {
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        std::string dir = path.substr(0, i);
        if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

std::string glyphStorePath() {
    if (const char* p = std::getenv("TURFHOLD_GLYPHS"); p && *p) return p;
    std::string base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.local/share";
    else base = ".";
    return base + "/turfhold/glyphs.bin";
}

bool userCodeValid(uint16_t code) {
    unsigned lead = code >> 8, trail = code & 0xFF;
    return lead >= 0xF0 && lead <= 0xF9 && ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC));
}

bool readUserGlyph(uint16_t code, uint8_t glyph[32]) {
    unsigned lead = code >> 8;
    if (lead < 0xF0 || lead > 0xF9) return false;
    if (!cached) {
        // Set before the file is tried, so a missing store is not looked for again at every glyph.
        cached = true;
        cache.assign(kGlyphStoreSize, 0);
        if (FILE* f = std::fopen(glyphStorePath().c_str(), "rb")) {
            size_t got = std::fread(cache.data(), 1, kGlyphStoreSize, f);
            (void)got;  // a short store keeps blank glyphs past its end
            std::fclose(f);
        }
    }
    std::memcpy(glyph, cache.data() + offsetOf(code), 32);
    return true;
}

bool openGlyphStoreForWriting() {
    closeGlyphStore();
    std::string path = glyphStorePath();
    if (!makeDirectories(path)) return false;
    // "r+b" keeps the glyphs already stored; "w+b" empties the file, so it comes second.
    writer = std::fopen(path.c_str(), "r+b");
    if (!writer) writer = std::fopen(path.c_str(), "w+b");
    if (!writer) return false;
    // Grow a new or short store to its full size with blank glyphs.
    long size = std::fseek(writer, 0, SEEK_END) == 0 ? std::ftell(writer) : -1;
    if (size < 0) {
        closeGlyphStore();
        return false;
    }
    if (size < static_cast<long>(kGlyphStoreSize)) {
        // The seek above left the position at the end, so these zeros are appended after the
        // existing glyphs.
        std::vector<uint8_t> blank(kGlyphStoreSize - static_cast<size_t>(size), 0);
        if (std::fwrite(blank.data(), 1, blank.size(), writer) != blank.size()) {
            std::fclose(writer);
            writer = nullptr;
            return false;
        }
    }
    return true;
}

int writeUserGlyph(uint16_t code, const uint8_t glyph[32]) {
    if (!writer || !userCodeValid(code)) return 1;
    if (std::fseek(writer, static_cast<long>(offsetOf(code)), SEEK_SET) != 0) return 2;
    // Flushed at once, so a glyph that did not reach the store is refused.
    if (std::fwrite(glyph, 1, 32, writer) != 32 || std::fflush(writer) != 0) return 2;
    cached = false;
    return 0;
}

void closeGlyphStore() {
    if (writer) std::fclose(writer);
    writer = nullptr;
}

void reloadGlyphStore() { cached = false; }

}  // namespace plat
