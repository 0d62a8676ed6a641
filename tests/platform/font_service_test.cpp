/*
 * Exercises the full-width glyph reader and the glyph store beneath it. The fixture gives every
 * test its own store directory, then reloads the store and reopens the service, because the
 * settings come from the environment. Glyphs are 32 bytes, one bit per dot of a 16 by 16 square.
 * The last test follows the drawn grid through its cache file: reused on reopening, redrawn after
 * a font change, ignored once the font is gone.
 */
#include "platform/font_service.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/glyph_store.h"

namespace {

// The pairs sit on the borders. Trail byte 0x7F is skipped, so 0x817E and 0x8180 are neighbours
// (0x215F, 0x2160); 0x819F starts the next row, 0x2221; lead 0xE0 follows 0x9F directly. Codes
// with no row and cell give 0.
TEST(FontService, ShiftJisCodesBecomeJisRowAndCell) {
    struct Case {
        uint16_t sjis, jis;
    } cases[] = {
        {0x8140, 0x2121}, {0x817E, 0x215F}, {0x8180, 0x2160}, {0x819E, 0x217E}, {0x819F, 0x2221}, {0x81FC, 0x227E},
        {0x82A0, 0x2422}, {0x889F, 0x3021}, {0x9FFC, 0x5E7E}, {0xE040, 0x5F21}, {0xEAA4, 0x7426}, {0x8100, 0},
        {0x817F, 0},      {0x81FD, 0},      {0xF040, 0},      {0x4142, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::sjisToJis(c.sjis), c.jis) << std::hex << c.sjis;
}

class FontServiceTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::string store;
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) / ("turf_fonts_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        store = (dir / "glyphs.bin").string();
        ::setenv("TURFHOLD_GLYPHS", store.c_str(), 1);
        plat::reloadGlyphStore();
        plat::closeFontService();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_EQ(plat::openFontService(), 0) << plat::fullWidthFontPath() << " is needed";
    }
    void TearDown() override {
        plat::closeFontService();
        ::unsetenv("TURFHOLD_FONTS");
        std::filesystem::remove_all(dir);
    }
};

// Counts the inked dots; a completely filled glyph gives 32 * 8 = 256.
int bits(const uint8_t g[32]) {
    int n = 0;
    for (int i = 0; i < 32; ++i) n += __builtin_popcount(g[i]);
    return n;
}

TEST_F(FontServiceTest, GlyphsComeFromTheFontTheStoreAndOurOwnSign) {
    uint8_t a[32], b[32];
    ASSERT_TRUE(plat::readFontGlyph(0x889F, a));  // 亜
    EXPECT_GT(bits(a), 20);
    ASSERT_TRUE(plat::readFontGlyph(0x8140, b));  // the full-width space
    EXPECT_EQ(bits(b), 0);
    ASSERT_TRUE(plat::readFontGlyph(0x815B, b));  // the long-vowel bar: one row of ink
    EXPECT_GT(bits(b), 8);

    ASSERT_TRUE(plat::readFontGlyph(plat::kSignManShita, a));
    EXPECT_GT(bits(a), 20);
    ASSERT_TRUE(plat::readFontGlyph(0xEBD6, b));  // outside the font: blank
    EXPECT_EQ(bits(b), 0);

    // User-defined codes read blank until stored, then the stored glyph.
    std::memset(a, 0x77, sizeof a);
    // The buffer was filled with 0x77, so zero bits prove that the call wrote a blank glyph.
    ASSERT_TRUE(plat::readFontGlyph(0xF0B1, a));
    EXPECT_EQ(bits(a), 0);
    uint8_t mark[32];
    // Multiplying by an odd number makes all 32 bytes differ, so a shifted or swapped row fails
    // the comparison.
    for (int i = 0; i < 32; ++i) mark[i] = static_cast<uint8_t>(i * 9 + 1);
    ASSERT_TRUE(plat::openGlyphStoreForWriting());
    ASSERT_EQ(plat::writeUserGlyph(0xF0B1, mark), 0);
    plat::closeGlyphStore();
    // Reloading makes the next read depend on what reached the store's file.
    plat::reloadGlyphStore();
    ASSERT_TRUE(plat::readFontGlyph(0xF0B1, a));
    EXPECT_EQ(std::memcmp(a, mark, 32), 0);
}

TEST_F(FontServiceTest, TheDrawnGridIsKeptBesideTheStoreUntilTheFontChanges) {
    // A font of our own, so that it can change.
    std::filesystem::create_directories(dir / "fonts");
    std::filesystem::copy_file(plat::fullWidthFontPath(), dir / "fonts" / plat::kFullWidthFontFile);
    ::setenv("TURFHOLD_FONTS", (dir / "fonts").c_str(), 1);
    // The service is already open on the usual font; it must be closed before the new directory
    // can count.
    plat::closeFontService();
    ASSERT_EQ(plat::openFontService(), 0);
    uint8_t drawn[32], glyph[32];
    ASSERT_TRUE(plat::readFontGlyph(0x889F, drawn));  // 亜
    const std::filesystem::path kept = dir / "fullwidth16.cache";
    ASSERT_TRUE(std::filesystem::exists(kept));

    // The next start reads the kept grid, not the font: marked glyphs show.
    const size_t gridBytes = 94 * 94 * 32;
    const auto size = std::filesystem::file_size(kept);
    ASSERT_GT(size, gridBytes);
    {
        std::fstream f(kept, std::ios::in | std::ios::out | std::ios::binary);
        // The grid is the tail of the file. What stands before it stays untouched, so the cache
        // still matches the font.
        f.seekp(static_cast<std::streamoff>(size - gridBytes));
        std::vector<char> marks(gridBytes, static_cast<char>(0xFF));
        f.write(marks.data(), static_cast<std::streamsize>(marks.size()));
    }
    plat::closeFontService();
    ASSERT_EQ(plat::openFontService(), 0);
    ASSERT_TRUE(plat::readFontGlyph(0x889F, glyph));
    EXPECT_EQ(bits(glyph), 256);

    // A font file changed since (here only its time) is drawn anew.
    std::filesystem::last_write_time(dir / "fonts" / plat::kFullWidthFontFile,
                                     std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    plat::closeFontService();
    ASSERT_EQ(plat::openFontService(), 0);
    ASSERT_TRUE(plat::readFontGlyph(0x889F, glyph));
    EXPECT_EQ(std::memcmp(glyph, drawn, 32), 0);

    // A missing font is still missing, whatever was kept.
    std::filesystem::remove(dir / "fonts" / plat::kFullWidthFontFile);
    plat::closeFontService();
    EXPECT_EQ(plat::openFontService(), 0x86);
}

}  // namespace
