// A glyph store of any length and content, as another program may have left
// it: every user-defined code reads its 32 bytes, blank past the store's end;
// glyphseed's write side grows it to full size and its glyphs read back.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_dir.h"
#include "platform/glyph_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InFuzzDirectory inScratch;
    setenv("TURFHOLD_GLYPHS", "glyphs.bin", 1);
    writeInput("glyphs.bin", data, size);
    plat::reloadGlyphStore();

    uint8_t glyph[32];
    for (unsigned code = 0xF000; code <= 0xF9FF; ++code) {
        if (!plat::readUserGlyph(static_cast<uint16_t>(code), glyph)) __builtin_trap();
        size_t offset = (static_cast<size_t>((code >> 8) - 0xF0) * 256 + (code & 0xFF)) * 32;
        for (size_t i = 0; i < 32; ++i) {
            uint8_t want = offset + i < size && offset + i < plat::kGlyphStoreSize ? data[offset + i] : 0;
            if (glyph[i] != want) __builtin_trap();
        }
    }
    if (plat::readUserGlyph(0xEFFF, glyph) || plat::readUserGlyph(0xFA40, glyph)) __builtin_trap();

    if (!plat::openGlyphStoreForWriting()) __builtin_trap();
    uint8_t mark[32];
    for (int i = 0; i < 32; ++i) mark[i] = static_cast<uint8_t>(size + i);
    const uint16_t code = size ? static_cast<uint16_t>(0xF040 + data[0] % 0x3F) : 0xF040;
    if (plat::writeUserGlyph(code, mark) != 0 || plat::writeUserGlyph(0xF03F, mark) == 0) __builtin_trap();
    plat::closeGlyphStore();
    if (!plat::readUserGlyph(code, glyph) || std::memcmp(glyph, mark, 32) != 0) __builtin_trap();
    struct stat info;
    if (::stat("glyphs.bin", &info) != 0 || static_cast<size_t>(info.st_size) < plat::kGlyphStoreSize)
        __builtin_trap();  // grown to full size
    return 0;
}
