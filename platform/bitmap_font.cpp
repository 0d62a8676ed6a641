/*
 * Looks FreeType up at run time, opens a bitmap font held in memory and copies its one-bit glyphs
 * into cells 16 rows high. Opening builds a Face in steps (read, inflate, parse, select charmap
 * and size) and stores it in face_ only once all have worked, so a failure leaves the font closed.
 * Drawing then goes from native code to glyph index to rendered bitmap to cell. drawBitmapFont
 * runs that whole path for one table of codes.
 */
#include "platform/bitmap_font.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GZIP_H
#include FT_SYSTEM_H

#include "platform/system_library.h"

namespace plat {
namespace {

// FreeType's functions, looked up when a font is first opened (a start that
// reads the kept grid opens none); nullptr when the library is missing.
struct FreeType {
    decltype(&FT_Init_FreeType) initFreeType;
    decltype(&FT_Done_FreeType) doneFreeType;
    decltype(&FT_New_Memory_Face) newMemoryFace;
    decltype(&FT_Done_Face) doneFace;
    decltype(&FT_Set_Charmap) setCharmap;
    decltype(&FT_Select_Size) selectSize;
    decltype(&FT_Get_Char_Index) getCharIndex;
    decltype(&FT_Load_Glyph) loadGlyph;
    decltype(&FT_Gzip_Uncompress) gzipUncompress;
};

const FreeType* freeType() {
    static const FreeType* loaded = []() -> const FreeType* {
        // Static, as is f: both outlive the lambda, which runs once, so a missing library is not
        // looked for again.
        static SystemLibrary library("libfreetype.so.6");
        static FreeType f;
        bool ok = library.find("FT_Init_FreeType", f.initFreeType) &&
                  library.find("FT_Done_FreeType", f.doneFreeType) &&
                  library.find("FT_New_Memory_Face", f.newMemoryFace) && library.find("FT_Done_Face", f.doneFace) &&
                  library.find("FT_Set_Charmap", f.setCharmap) && library.find("FT_Select_Size", f.selectSize) &&
                  library.find("FT_Get_Char_Index", f.getCharIndex) && library.find("FT_Load_Glyph", f.loadGlyph) &&
                  library.find("FT_Gzip_Uncompress", f.gzipUncompress);
        return ok ? &f : nullptr;
    }();
    return loaded;
}

}  // namespace

struct BitmapFont::Face {
    const FreeType& ft;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<uint8_t> bytes;  // the font file, uncompressed; the face reads from it
    int ascent = 0;

    explicit Face(const FreeType& freeType) : ft(freeType) {}
    ~Face() {
        // The face goes before the library that made it, and bytes, a member, is freed only after
        // this body, when nothing reads it.
        if (face) ft.doneFace(face);
        if (library) ft.doneFreeType(library);
    }
};

namespace {

bool readWhole(const char* path, std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    uint8_t chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// The plain allocator FreeType's inflate asks for its buffers.
void* allocate(FT_Memory, long size) { return std::malloc(static_cast<size_t>(size)); }
void release(FT_Memory, void* block) { std::free(block); }
void* reallocate(FT_Memory, long, long size, void* block) { return std::realloc(block, static_cast<size_t>(size)); }

// A gzip file's bytes inflated; the trailer's last four bytes give the
// uncompressed length (modulo 4 GB, plenty for a font).
bool gunzip(const FreeType& ft, std::vector<uint8_t>& bytes) {
    if (bytes.size() < 18 || bytes[0] != 0x1F || bytes[1] != 0x8B) return true;  // not compressed
    const uint8_t* t = &bytes[bytes.size() - 4];
    // Little-endian: 00 20 01 00 gives 0x12000, 73,728 bytes.
    FT_ULong length = t[0] | t[1] << 8 | t[2] << 16 | static_cast<FT_ULong>(t[3]) << 24;
    // The length is the file's own claim, so it is capped at 64 MB before memory is taken for it.
    if (length == 0 || length > (64u << 20)) return false;
    std::vector<uint8_t> out(length);
    FT_ULong got = length;
    FT_MemoryRec_ memory{nullptr, allocate, release, reallocate};
    // got goes in as the room in out and comes back as the bytes written; a count other than the
    // trailer's is a failure.
    if (ft.gzipUncompress(&memory, out.data(), &got, bytes.data(), bytes.size()) != 0 || got != length) return false;
    bytes.swap(out);
    return true;
}

}  // namespace

BitmapFont::BitmapFont() = default;
BitmapFont::~BitmapFont() = default;

bool BitmapFont::open(const char* path) {
    close();
    const FreeType* ft = freeType();
    if (!ft) return false;
    auto f = std::make_unique<Face>(*ft);
    if (!readWhole(path, f->bytes) || ft->initFreeType(&f->library)) return false;
    // Inflate before the face is made: FreeType keeps reading from this buffer, so it must not
    // change or move afterwards.
    if (!gunzip(*ft, f->bytes)) return false;
    if (ft->newMemoryFace(f->library, f->bytes.data(), static_cast<FT_Long>(f->bytes.size()), 0, &f->face)) {
        f->face = nullptr;
        return false;
    }
    FT_Face face = f->face;
    // Charmap 0 of a bitmap font carries its native codes.
    if (face->num_charmaps <= 0 || ft->setCharmap(face, face->charmaps[0]) != 0 || face->num_fixed_sizes <= 0 ||
        ft->selectSize(face, 0) != 0)
        return false;
    // Metrics are in 1/64 pixel: 896 >> 6 is 14 rows above the baseline.
    f->ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    face_ = std::move(f);
    return true;
}

void BitmapFont::close() { face_.reset(); }

bool BitmapFont::isOpen() const { return face_ != nullptr; }

bool BitmapFont::draw(uint32_t code, int cellWidth, uint8_t* cell) const {
    if (!face_) return false;
    FT_Face face = face_->face;
    FT_UInt index = face_->ft.getCharIndex(face, code);
    if (index == 0) return false;
    // Each load overwrites the face's glyph slot, so the bitmap is good only until the next one.
    if (face_->ft.loadGlyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO) return false;
    const int rowBytes = cellWidth / 8;
    // With an ascent of 14 and a bitmap_top of 12 the glyph starts at row 2 of the cell.
    int top = face_->ascent - slot->bitmap_top;
    for (unsigned r = 0; r < bm.rows; ++r) {
        int y = top + static_cast<int>(r);
        if (y < 0 || y >= 16) continue;
        for (unsigned c = 0; c < bm.width; ++c) {
            int x = slot->bitmap_left + static_cast<int>(c);
            if (x < 0 || x >= cellWidth) continue;
            // Bits run from the left: column 10 is bit 5 of byte 1, and with bitmap_left 0 it
            // lands as 0x20 in the second byte of the cell's row.
            if ((bm.buffer[r * bm.pitch + c / 8] >> (7 - c % 8)) & 1)
                cell[y * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return true;
}

// Call only on an open font; the search ends at the first glyph that draws.
bool BitmapFont::hasAnyOf(int count, uint32_t (*codeOf)(int index)) const {
    uint8_t scratch[32];
    for (int i = 0; i < count; ++i)
        if (face_->ft.getCharIndex(face_->face, codeOf(i)) != 0 && draw(codeOf(i), 16, scratch)) return true;
    return false;
}

int drawBitmapFont(const char* path, int cellWidth, int count, uint32_t (*codeOf)(int index), uint8_t* cells) {
    BitmapFont font;
    if (!font.open(path)) return -1;
    int found = 0;
    // A width of 16 makes 32 bytes, so cell 3 starts at byte 96.
    const size_t cellBytes = static_cast<size_t>(cellWidth / 8) * 16;
    for (int i = 0; i < count; ++i)
        if (font.draw(codeOf(i), cellWidth, cells + i * cellBytes)) ++found;
    return found;
}

}  // namespace plat
