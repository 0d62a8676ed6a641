// The data set's texts: conversations, glossary and form templates, as
// turfgen writes them from content/texts/ and turfcheck checks them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "records/form.h"
#include "records/list_file.h"
#include "tools/turfcheck/check_texts.h"
#include "tools/turfgen/texts.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error, so the comparisons that use
// the result have to notice it.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Reads four bytes with the lowest first, starting from the highest: 2C 01 00 00 gives 0, 0, 1,
// then 256 + 44 = 300. The cast to unsigned char keeps bytes from 80 up from counting as negative.
// The caller must make sure that four bytes follow the position.
uint32_t le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v * 256u + static_cast<unsigned char>(b[at + i]);
    return v;
}

// The texts of an index: line n starts at the offset of entry n.
std::vector<std::string> indexedTexts(const fs::path& dir, const char* idx, const char* dta) {
    std::string i = readBytes(dir / idx), d = readBytes(dir / dta);
    std::vector<std::string> out;
    // An incomplete entry at the end is not read. An entry whose offset is past the data, or whose
    // line has no CR LF, still adds an empty text, so the later texts keep their numbers;
    // expectReadableWrap then fails on the empty one.
    for (size_t at = 0; at + 4 <= i.size(); at += 4) {
        uint32_t off = le32(i, at);
        size_t end = d.find("\r\n", off);
        out.push_back(off < d.size() && end != std::string::npos ? d.substr(off, end - off) : "");
    }
    return out;
}

fs::path makeTempDir() {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/turftexts-XXXXXX";
    EXPECT_NE(::mkdtemp(pattern), nullptr);
    return pattern;
}

// One data set of texts for the whole suite, written from the real content.
class Texts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new fs::path(makeTempDir());
        // The result is kept instead of asserted here, and SetUp checks it before each test, so
        // every test of the suite reports the writer's error when the data set could not be made.
        ok_ = texts::writeTexts(TURF_SOURCE_DIR "/content", dir_->string(), *error_);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(*dir_, ec);
        delete dir_;
    }
    void SetUp() override { ASSERT_TRUE(ok_) << *error_; }

    static fs::path* dir_;
    static bool ok_;
    static std::string* error_;
};
fs::path* Texts::dir_ = nullptr;
bool Texts::ok_ = false;
// The string has to exist before SetUpTestSuite, which passes it to the writer by reference.
std::string* Texts::error_ = new std::string;

// Characters that must not begin a dialog line, and those that must not end one.
const char* const kNoLineStart[] = {"、", "。", "，", "．", "」", "』", "）", "】", "！", "？", "ー", "～", "っ",
                                    "ゃ", "ゅ", "ょ", "ッ", "ャ", "ュ", "ョ", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ"};
const char* const kNoLineEnd[] = {"「", "『", "（", "【"};

// Wraps one Shift-JIS text as a dialog would and checks the result: at least one line, no more
// than the dialog's limit, none wider than the width, no character cut in half, and no forbidden
// character at a break.
void expectReadableWrap(const std::string& text, int width, const std::string& what) {
    SCOPED_TRACE(what);
    std::vector<std::string> lines = texts::wrapLines(text, width);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(static_cast<int>(lines.size()), texts::kDialogLineLimit);
    static std::vector<std::string> starts, ends;
    // The lists above are UTF-8 while the lines are Shift-JIS, so they are converted once, on the
    // first call, and kept for the many texts that follow.
    if (starts.empty()) {
        for (const char* s : kNoLineStart) starts.push_back(plat::utf8ToSjis(s));
        for (const char* s : kNoLineEnd) ends.push_back(plat::utf8ToSjis(s));
    }
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        EXPECT_LE(static_cast<int>(line.size()), width);
        // Walk the characters: none may run past the line's end.
        size_t i = 0;
        std::string lastChar;
        while (i < line.size()) {
            size_t n = texts::isLeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1;
            // A lead byte in the last place means that the wrap split a character: at byte 29 of a
            // 30-byte line, 29 + 2 is past 30. The assertion also ends the walk before it leaves
            // the line.
            ASSERT_LE(i + n, line.size()) << "split character in line " << k;
            // Blanks are passed over because the wrap pads a line when a two-byte character does
            // not fit. An opening bracket before that padding is still the last character the
            // reader sees.
            if (line[i] != ' ') lastChar = line.substr(i, n);
            i += n;
        }
        // The first line begins where the text begins, not at a break, so the rule starts with the
        // second. For the same reason the last line is left out of the check on line ends below.
        if (k > 0) {
            for (const auto& s : starts)
                EXPECT_NE(line.rfind(s, 0), 0u)
                    << "line " << k << " begins with " << plat::sjisToUtf8(s) << ": " << plat::sjisToUtf8(line);
        }
        if (k + 1 < lines.size()) {
            for (const auto& e : ends) EXPECT_NE(lastChar, e) << "line " << k << " ends with " << plat::sjisToUtf8(e);
        }
    }
}

}  // namespace

TEST(WrapRule, DialogLines) {
    std::string kanji = plat::utf8ToSjis("馬");
    // A two-byte character does not fit after 29 bytes, since 29 + 2 = 31, so the line is filled
    // with a blank and the character moves down. After 28 bytes it fits exactly and the b moves
    // instead. An empty text gives no lines, not one empty line.
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {std::string(30, 'a'), {std::string(30, 'a')}},
        {std::string(31, 'a'), {std::string(30, 'a'), "a"}},
        {std::string(29, 'a') + kanji, {std::string(29, 'a') + " ", kanji}},
        {std::string(28, 'a') + kanji + "b", {std::string(28, 'a') + kanji, "b"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(texts::wrapLines(c.text, 30), c.lines);
    // The glossary's lines of 40: 80 single bytes make two full lines.
    EXPECT_EQ(texts::wrapLines(std::string(80, 'x'), 40).size(), 2u);
    // The same padding holds at width 40: the character would need bytes 39 and 40, counted from
    // 0, so the first line ends with a blank.
    EXPECT_EQ(texts::wrapLines(std::string(39, 'x') + kanji, 40)[0].back(), ' ');
}

TEST_F(Texts, OutputPassesTheChecks) {
    std::vector<std::string> problems;
    checkTexts(dir_->string(), problems);
    for (const auto& p : problems) ADD_FAILURE() << p;
}

TEST_F(Texts, OutputIsTheSameEveryTime) {
    // The second set goes to a different directory, so output that depended on the directory's
    // name or on the run would show up as a difference.
    fs::path again = makeTempDir();
    std::string error;
    ASSERT_TRUE(texts::writeTexts(TURF_SOURCE_DIR "/content", again.string(), error)) << error;
    for (const auto& e : fs::directory_iterator(*dir_))
        EXPECT_EQ(readBytes(e.path()), readBytes(again / e.path().filename())) << e.path().filename();
    fs::remove_all(again);
}

TEST_F(Texts, EveryConversationReadsWellInItsDialog) {
    auto messages = indexedTexts(*dir_, "KAIWA.IDX", "KAIWA.DTA");
    // The count must be right before the loop, which uses the message numbers as indexes. Messages
    // are numbered from 1 and the vector from 0, hence n - 1, and each group includes its last
    // number.
    ASSERT_EQ(messages.size(), static_cast<size_t>(texts::kConversationMessages));
    for (const auto& g : texts::kConversationGroups)
        for (int n = g.first; n <= g.last; ++n)
            expectReadableWrap(messages[n - 1], texts::kConversationWrap,
                               std::string(g.source) + " message " + std::to_string(n));
}

TEST_F(Texts, EveryGlossaryTextReadsWellInItsDialog) {
    auto explanations = indexedTexts(*dir_, "YOUGO.IDX", "YOUGO.DTA");
    ASSERT_GE(explanations.size(), static_cast<size_t>(texts::kGlossaryMinTerms));
    for (size_t k = 0; k < explanations.size(); ++k)
        expectReadableWrap(explanations[k], texts::kGlossaryWrap, "glossary term " + std::to_string(k));
    // The game's own terms are explained.
    std::string ttl = plat::sjisToUtf8(readBytes(*dir_ / "YOUGO.TTL"));
    // The titles were converted to UTF-8 so that they can be searched for these literals.
    for (const char* term : {"馬連", "枠連", "複勝", "斤量", "ハンデ", "未勝利", "重賞", "種付", "受胎", "放牧"})
        EXPECT_NE(ttl.find(term), std::string::npos) << term;
}

// Every cell a screen writes lands on blanks of its template, inside the
// line, and no two cells share a byte: filling every cell at full width
// changes no label byte.
TEST_F(Texts, FormCellsLandOnBlanks) {
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    // Forms are loaded by bare name, so the data set has to be the working directory. The old one
    // is restored at the end, because the working directory belongs to the whole test program.
    ASSERT_EQ(::chdir(dir_->c_str()), 0);
    for (const auto& form : texts::kForms) {
        SCOPED_TRACE(form.name);
        ASSERT_EQ(loadForm(form.name, form.width), form.rows);
        std::vector<std::string> before;
        for (int r = 0; r < form.rows; ++r) {
            // The rows are copied because placeText below writes into listState itself, and the
            // comparison at the end needs the template as it was loaded.
            before.emplace_back(listState.rows[r]);
            EXPECT_EQ(static_cast<int>(before.back().size()), form.width) << "row " << r;
        }
        // One mark for each byte of the form, zero while no cell covers it. A byte already marked
        // when a cell reaches it means that two cells overlap.
        std::vector<std::string> owner(form.rows, std::string(form.width, '\0'));
        auto cells = texts::formCells(form);
        ASSERT_FALSE(cells.empty());
        for (const auto& c : cells) {
            std::string at = std::to_string(c.row) + "," + std::to_string(c.column) + " " + c.what;
            // These bounds are assertions because the loop below indexes the copied row and the
            // marks with them.
            ASSERT_GE(c.row, 0) << at;
            ASSERT_LT(c.row, form.rows) << at;
            ASSERT_GE(c.column, 0) << at;
            ASSERT_LE(c.column + c.width, form.width) << at << " runs past the line";
            for (int b = c.column; b < c.column + c.width; ++b) {
                EXPECT_EQ(before[c.row][b], ' ')
                    << at << " covers a label byte at " << b << ": " << plat::sjisToUtf8(before[c.row]);
                EXPECT_EQ(owner[c.row][b], '\0') << at << " overlaps another cell at " << b;
                owner[c.row][b] = 1;
            }
            // The value fills the cell's full width with a character that is not blank, so a write
            // that strays outside the cell changes a byte the last loop compares.
            std::string value(c.width, '#');
            placeText(c.row, c.column, value.data(), c.width);
        }
        for (int r = 0; r < form.rows; ++r) {
            for (int b = 0; b < form.width; ++b) {
                // Bytes inside a cell are expected to change; the others must still match the
                // template.
                if (owner[r][b]) continue;
                EXPECT_EQ(listState.rows[r][b], before[r][b]) << "row " << r << " byte " << b;
            }
        }
    }
    ASSERT_EQ(::chdir(here), 0);
}

// Each fault planted into a good data set is named by the checks.
TEST_F(Texts, ChecksNamePlantedFaults) {
    // Each row damages one file of a good set and gives a piece of the message expected for it. A
    // null plant deletes the file. Index entries are 4 bytes, so cutting to 4 * 100 leaves message
    // 101 as the first one missing, and byte 4 * 40 + 3 is the highest byte of entry 40, where
    // 0x7F makes an offset of about two thousand million.
    struct Fault {
        const char* what;
        const char* file;
        void (*plant)(std::string& bytes);
        const char* expected;
    } faults[] = {
        {"index cut short", "KAIWA.IDX", [](std::string& b) { b.resize(4 * 100); }, "message 101"},
        {"offset past the end", "KAIWA.IDX", [](std::string& b) { b[4 * 40 + 3] = 0x7F; }, "past the end"},
        {"offset inside a line", "KAIWA.IDX", [](std::string& b) { b[4 * 40] += 1; }, "not at a line start"},
        {"bare line end", "KAIWA.DTA", [](std::string& b) { b.erase(b.find("\r\n"), 1); }, "CR LF"},
        {"odd index size", "YOUGO.IDX", [](std::string& b) { b.pop_back(); }, "multiple of 4"},
        {"index and terms disagree", "YOUGO.IDX", [](std::string& b) { b.resize(b.size() - 4); }, "entries for"},
        {"record wider than the first", "YOUGO.TTL", [](std::string& b) { b.insert(b.rfind("\r\n"), "x"); },
         "the first record has"},
        {"no blank at a boundary", "YOUGO.TTL",
         [](std::string& b) {
             // The nested searches pass three line ends, so the position is the start of the
             // fourth record. The byte overwritten there is the one right after the term's column,
             // which has to be blank.
             size_t third = b.find("\r\n", b.find("\r\n", b.find("\r\n") + 2) + 2) + 2;
             b[third + texts::kTermWidth] = 'x';
         },
         "column boundary"},
        {"line too long", "YOUGO.TTL", [](std::string& b) { b.insert(0, std::string(80, ' ')); }, "79"},
        {"form line short", "kishu.frm", [](std::string& b) { b.erase(b.find("\r\n") - 1, 1); }, "70 wide"},
        {"form line missing", "seiseki.frm", [](std::string& b) { b.erase(0, b.find("\r\n") + 2); }, "the form has 63"},
        {"broken Shift-JIS", "denma.frm", [](std::string& b) { b[b.find("\r\n") + 2] = '\x81'; }, "not Shift-JIS"},
        {"form missing", "HAITO.FRM", nullptr, "HAITO.FRM: missing"},
        {"glossary text missing", "YOUGO.DTA", nullptr, "YOUGO.DTA: missing"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        fs::path bad = makeTempDir();
        // Each fault gets its own copy, so faults do not add up and the suite's shared set stays
        // intact for the other tests.
        for (const auto& e : fs::directory_iterator(*dir_)) fs::copy_file(e.path(), bad / e.path().filename());
        if (f.plant) {
            std::string bytes = readBytes(bad / f.file);
            f.plant(bytes);
            writeBytes(bad / f.file, bytes);
        } else {
            fs::remove(bad / f.file);
        }
        std::vector<std::string> problems;
        checkTexts(bad.string(), problems);
        // One fault may cause several problems, so it is enough that one of them contains the
        // expected text.
        bool named = false;
        for (const auto& p : problems) named = named || p.find(f.expected) != std::string::npos;
        EXPECT_TRUE(named) << "expected \"" << f.expected << "\" among " << problems.size() << " problems"
                           << (problems.empty() ? "" : ", first: " + problems[0]);
        fs::remove_all(bad);
    }
}

// The writer stops at a bad source with the file and line.
TEST(TextsWriter, NamesTheBadSourceLine) {
    // The appended texts begin with a line break so that they stand as an entry of their own. The
    // extra trainer message makes 7 where 6 are allowed. The form's line counts as 6 bytes, three
    // characters of two bytes each, so the closing bar is not part of its width.
    struct Fault {
        const char* file;
        const char* line;  // appended (a new message or entry), or replacing line 1 of a form
        const char* expected;
    } faults[] = {
        {"kaiwa/06-owner.txt", "\nこれは🐎です。\n", "06-owner.txt:"},
        {"kaiwa/08-trainer.txt", "\n追加の一言だ。\n", "7 messages, the group holds 6"},
        {"kaiwa/07-secretary.txt",
         "\nあ\nあ\nあ\nあ\nあ\nあ\nあ\nあ\nあ\nあ\nあ\nあ\nあ\nあ\nあ\nあ\nあ\nあ\nあ\nあ\nあ\n",
         "more than the dialog's 20"},
        {"yougo.txt", "\n= 長すぎる用語の見出しです / 馬券\n説明。\n", "term longer than"},
        {"forms/HAITO.FRM.txt", "短い行|", "forms/HAITO.FRM.txt:1: line is 6 bytes"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.file);
        fs::path content = makeTempDir();
        // The sources are copied first, so the damage is done to the copy and not to the source
        // tree.
        fs::copy(TURF_SOURCE_DIR "/content/texts", content / "texts", fs::copy_options::recursive);
        fs::path p = content / "texts" / f.file;
        std::string bytes = readBytes(p);
        if (std::string(f.file).rfind("forms/", 0) == 0) bytes = f.line + bytes.substr(bytes.find('\n'));
        else bytes += f.line;
        writeBytes(p, bytes);
        fs::path out = makeTempDir();
        std::string error;
        // The writer must both return false and explain why; a refusal with a different message
        // fails the next check.
        EXPECT_FALSE(texts::writeTexts(content.string(), out.string(), error));
        EXPECT_NE(error.find(f.expected), std::string::npos) << error;
        fs::remove_all(content);
        fs::remove_all(out);
    }
}
