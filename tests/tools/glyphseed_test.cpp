// glyphseed installs the records of a glyph file into the glyph store, in
// the order of the valid user-defined codes, and the game reads them back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/glyph_store.h"
#include "tests/tools/tool_run.h"

namespace {

using tooltest::readFile;
using tooltest::runTool;
using tooltest::TempDir;
using tooltest::ToolRun;
using tooltest::writeFile;

// Record k (from 1) of a test file: every byte tells k and its place, so a
// glyph read back shows which record it came from and how it was assembled.
std::string record(int k) {
    std::string r(34, '\0');
    r[0] = r[1] = '\x55';  // not read
    for (int i = 2; i < 34; ++i) r[i] = static_cast<char>((k * 7 + i) & 0xFF);
    return r;
}

std::string records(int count) {
    std::string s;
    for (int k = 1; k <= count; ++k) s += record(k);
    return s;
}

// The glyph the game should read for a record: rows of left, right byte.
std::vector<uint8_t> glyphOf(const std::string& rec) {
    std::vector<uint8_t> g(32);
    for (int r = 0; r < 16; ++r) {
        g[2 * r] = static_cast<uint8_t>(rec[2 + r]);
        g[2 * r + 1] = static_cast<uint8_t>(rec[18 + r]);
    }
    return g;
}

std::string code(unsigned c) { return {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)}; }

class GlyphseedTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string store = (dir.path() / "share" / "glyphs.bin").string();

    ToolRun seed(const std::vector<std::string>& args, const std::string& storePath = "") {
        return runTool("glyphseed", args, dir.path(), "",
                       {"LC_ALL=C", "TURFHOLD_GLYPHS=" + (storePath.empty() ? store : storePath)});
    }
    ToolRun seedFile(const std::string& bytes) {
        writeFile(dir.path() / "GAIJI.FNT", bytes);
        return seed({"GAIJI.FNT"});
    }
    // What turfhold reads for a code after the run.
    std::vector<uint8_t> stored(unsigned c) {
        ::setenv("TURFHOLD_GLYPHS", store.c_str(), 1);
        plat::reloadGlyphStore();
        std::vector<uint8_t> g(32, 0xEE);
        EXPECT_TRUE(plat::readUserGlyph(static_cast<uint16_t>(c), g.data()));
        return g;
    }
    const std::vector<uint8_t> blank = std::vector<uint8_t>(32, 0);
};

TEST_F(GlyphseedTest, TwoRecordsGoToTheFirstTwoCodesOnOneLine) {
    ToolRun run = seedFile(records(2));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, code(0xF040) + code(0xF041));
    EXPECT_EQ(stored(0xF040), glyphOf(record(1)));
    EXPECT_EQ(stored(0xF041), glyphOf(record(2)));
    EXPECT_EQ(stored(0xF042), blank);
}

TEST_F(GlyphseedTest, RecordsSkipTheCodesTheStoreRefuses) {
    ToolRun run = seedFile(records(189));
    EXPECT_EQ(run.status, 0);
    std::string expected;
    int printed = 0;
    for (unsigned c = 0xF040; printed < 189; ++c) {
        if (!plat::userCodeValid(static_cast<uint16_t>(c))) continue;
        expected += code(c);
        if (++printed % 16 == 0) expected += '\n';
    }
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.out.substr(63 * 2 + 3, 2), code(0xF080));  // after three full lines
    EXPECT_EQ(stored(0xF07E), glyphOf(record(63)));
    EXPECT_EQ(stored(0xF080), glyphOf(record(64)));
    EXPECT_EQ(stored(0xF0FC), glyphOf(record(188)));
    EXPECT_EQ(stored(0xF140), glyphOf(record(189)));
    for (unsigned refused : {0xF07Fu, 0xF0FDu, 0xF0FFu, 0xF100u, 0xF13Fu})
        EXPECT_EQ(stored(refused), blank) << std::hex << refused;
}

TEST_F(GlyphseedTest, RecordsPastTheLastCodeAreLostSilently) {
    // 188 valid codes for each of the ten lead bytes.
    ToolRun run = seedFile(records(1881));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.size(), 1880 * 2 + 1880 / 16);
    EXPECT_TRUE(run.out.ends_with(code(0xF9FB) + code(0xF9FC)));
    EXPECT_EQ(stored(0xF9FC), glyphOf(record(1880)));
}

TEST_F(GlyphseedTest, EmptyFileAndShortLastRecord) {
    ToolRun empty = seedFile("");
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(stored(0xF040), blank);

    ToolRun shortLast = seedFile(records(2) + record(3).substr(0, 33));
    EXPECT_EQ(shortLast.status, 0);
    EXPECT_EQ(shortLast.out, code(0xF040) + code(0xF041));
    EXPECT_EQ(stored(0xF042), blank);
}

TEST_F(GlyphseedTest, ASecondRunReplacesTheGlyphsItWrites) {
    seedFile(records(3));
    writeFile(dir.path() / "ONE.FNT", record(9));
    EXPECT_EQ(seed({"ONE.FNT"}).status, 0);
    EXPECT_EQ(stored(0xF040), glyphOf(record(9)));
    EXPECT_EQ(stored(0xF041), glyphOf(record(2)));  // the store keeps what was not rewritten
}

TEST_F(GlyphseedTest, UsageAndFilesThatCannotBeUsed) {
    writeFile(dir.path() / "A.FNT", record(1));
    const std::string usage = "glyphseed <file name>\n";
    struct Case {
        std::vector<std::string> args;
        std::string out;
        int status;
    };
    const Case cases[] = {
        {{}, usage, 255},
        {{"A.FNT", "A.FNT"}, usage, 255},
        {{"NONE.FNT"}, "NONE.FNT: No such file or directory\n", 255},
        {{"."}, ".: Is a directory\n", 255},
    };
    for (const Case& c : cases) {
        ToolRun run = seed(c.args);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, c.status);
    }
    EXPECT_FALSE(std::filesystem::exists(store)) << "nothing is installed when the file cannot be read";
}

TEST_F(GlyphseedTest, StoreThatCannotBeWritten) {
    writeFile(dir.path() / "A.FNT", record(1));
    writeFile(dir.path() / "plain", "");
    for (const std::string& where : {dir.path().string(), (dir.path() / "plain" / "glyphs.bin").string()}) {
        ToolRun run = seed({"A.FNT"}, where);
        EXPECT_EQ(run.out, "font : initfont : exit code = 5\n") << where;
        EXPECT_EQ(run.status, 5);
    }
}

TEST_F(GlyphseedTest, TheCharactersOutputOnAUtf8Terminal) {
    writeFile(dir.path() / "A.FNT", records(2));
    ToolRun run = runTool("glyphseed", {"A.FNT"}, dir.path(), "", {"LC_ALL=C.UTF-8", "TURFHOLD_GLYPHS=" + store});
    EXPECT_EQ(run.out, "\\uF040\\uF041");
}

// The game's own glyph file: every code the game's texts use gets a glyph,
// and what turfhold reads back is the file's record for that code.
TEST_F(GlyphseedTest, TheGameGlyphFileInstallsEveryCodeInUse) {
    const std::string file = std::string(TURF_DATASET_DIR) + "/GAIJI.FNT";
    const std::string bytes = readFile(file);
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(bytes.size() % 34, 0u);
    ToolRun run = seed({file});
    ASSERT_EQ(run.status, 0);

    std::vector<unsigned> order;
    for (unsigned c = 0xF040; order.size() < bytes.size() / 34; ++c)
        if (plat::userCodeValid(static_cast<uint16_t>(c))) order.push_back(c);
    for (size_t k = 0; k < order.size(); ++k)
        ASSERT_EQ(stored(order[k]), glyphOf(bytes.substr(34 * k, 34))) << std::hex << order[k];

    std::vector<unsigned> inUse = {0xF045, 0xF046, 0xF07A, 0xF07B, 0xF07C, 0xF05E, 0xF0AD, 0xF049,
                                   0xF04A, 0xF04B, 0xF075, 0xF076, 0xF077, 0xF07D, 0xF07E};
    for (unsigned c = 0xF080; c <= 0xF085; ++c) inUse.push_back(c);
    for (unsigned c = 0xF09B; c <= 0xF0AC; ++c)
        if (c != 0xF0A0) inUse.push_back(c);
    for (unsigned c = 0xF068; c <= 0xF06F; ++c) inUse.push_back(c);
    for (unsigned c = 0xF0B1; c <= 0xF0D0; ++c) inUse.push_back(c);
    for (unsigned c : inUse) EXPECT_NE(stored(c), blank) << std::hex << c;
    EXPECT_EQ(stored(0xF040), blank);  // codes the game does not use stay blank
}

}  // namespace
