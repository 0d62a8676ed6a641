// turfcheck on a good world and on copies of it with one fault each: the
// good one passes, and every fault is named.
#include <gtest/gtest.h>

#include <cstring>

#include "core/game_state.h"
#include "data/horse_register.h"
#include "data/pedigree.h"
#include "data/person_register.h"
#include "data/race_files.h"
#include "tests/tools/tool_run.h"
#include "tools/turfcheck/check_world.h"

namespace fs = std::filesystem;
using tooltest::readFile;
using tooltest::runTool;
using tooltest::TempDir;
using tooltest::writeFile;

namespace {

// Makes one world with turfgen for the whole suite, completes it with the picture, music and glyph
// files of the built data set, and leaves it unaltered from then on. A test that needs damage
// copies that world into a TempDir of its own, changes bytes there and looks for the expected text
// among the problems. Some tests start the turfcheck program and read its exit status and output,
// while the others call checkWorld in the test process and join its lines. The exit status of
// turfgen is kept in a static member, and each fixture test asserts it first, since without a
// world its other checks mean nothing.
class Turfcheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        good = new TempDir;
        // The status is stored rather than asserted here, so that a failed generator shows up in
        // every test that relies on the world.
        status = runTool("turfgen", {"--seed", "3", (good->path() / "w").string()}, good->path()).status;
        // The pictures, music and glyph file are the same in every world: from the built data set.
        for (const auto& entry : fs::directory_iterator(TURF_DATASET_DIR)) {
            // The comparison is exact and case-sensitive. skip_existing leaves a file that turfgen
            // has already written as it is, where a plain copy would throw.
            std::string ext = entry.path().extension().string();
            if (ext == ".XG4" || ext == ".MD" || ext == ".FNT")
                fs::copy(entry.path(), world() / entry.path().filename(), fs::copy_options::skip_existing);
        }
    }
    // Deleting the TempDir also removes the world from the disk, so no test may keep a path into
    // it beyond the suite.
    static void TearDownTestSuite() { delete good; }
    static fs::path world() { return good->path() / "w"; }
    static TempDir* good;
    static int status;
};
TempDir* Turfcheck::good = nullptr;
int Turfcheck::status = -1;

// Gives one line per problem, each closed by a line end. No problems give an empty string, which
// is what the tests of a passing world compare with.
std::string joined(const CheckProblems& p) {
    std::string s;
    for (const std::string& l : p.lines) s += l + "\n";
    return s;
}

// Offsets of the first horse with a race history: the register is written
// oldest first, so record 0 has raced.
constexpr long kRaced = 0;
// Turns a record number, counted from 0, and a field into a byte offset in the register.
// horseAt(5, serial) + 3 is therefore the fourth byte of the serial in the sixth record.
long horseAt(long record, const Field& f) { return record * kHorseRecordSize + f.offset; }
// History entries are 55 bytes apart inside the horse record, and a race_history field counts from
// the start of its entry. Entry 1 thus lies 55 bytes after entry 0 of the same horse.
long historyAt(int entry, const Field& f) { return horseAt(kRaced, horse_record::history) + 55L * entry + f.offset; }

// One change to one file, applied by EveryFaultIsNamed. The sign of offset picks the kind: from 0
// up, bytes overwrites what stands there; -1 swaps two lines; any other negative value cuts that
// many bytes off the end. An ordinary fault keeps the file's length, so the records after it stay
// in place.
struct Fault {
    const char* what;
    const char* file;
    long offset;
    // An empty string, which "\x00" also is to strlen, stands for a single NUL byte when offset is
    // not negative. For negative offsets it is not used.
    const char* bytes;  // written at offset
    // Only this part has to occur somewhere in the joined problems. One fault may upset several
    // checks, and the further lines they add do not fail the test.
    const char* named;  // a part of the problem line
};

const Fault kFaults[] = {
    {"a letter in a serial", "KYOSOBA.DTA", horseAt(5, horse_record::serial) + 3, "X", "KYOSOBA.DTA: record 5: serial"},
    {"a trainer who does not exist", "KYOSOBA.DTA", horseAt(10, horse_record::owner), "9", "is not in CHOKYOSI.DTA"},
    {"a sire who does not exist", "KYOSOBA.DTA", horseAt(12, horse_record::pedigree),
     "\x83\x41\x83\x41\x83\x41\x83\x41\x83\x41", "is not in SIRE.DTA"},
    {"results that do not add up", "KYOSOBA.DTA", horseAt(kRaced, horse_record::results), "5",
     "surface, going and distance rows"},
    {"a jockey the register lacks", "KYOSOBA.DTA", historyAt(0, race_history::jockeyName), "\x82\x60\x82\x60",
     "is not in KISHU.DTA"},
    {"a race that is not in the programme", "KYOSOBA.DTA", historyAt(0, race_history::raceNo), "9",
     "no race of the programme"},
    {"a history date off the programme", "KYOSOBA.DTA", historyAt(0, race_history::monthDay), "13",
     "history 0: date differs"},
    {"a history place that is no place", "KYOSOBA.DTA", historyAt(1, race_history::place), "Q", "history 1: place"},
    {"an index entry off the records", "KYOSOBA.NAM", 28 * 3 + horse_index::offset.offset, "\x01", "is no record"},
    {"a name table off the index", "KYOSOBA.TBL", 22 * 4 + 6, "Z", "KYOSOBA.TBL: record 4: differs"},
    {"the player's jockey renamed", "KISHU.DTA", jockey_record::name.offset, "\x82\x60", "player's own"},
    {"a line end in a serial: the problem stays on one line", "KYOSOBA.DTA", horseAt(6, horse_record::serial) + 2, "\n",
     "record 6: serial: not digits \"10\\x0A0144\""},
    {"a control byte in a name", "KISHU.DTA", kJockeyRecordSize * 20 + jockey_record::name.offset + 1, "\x01",
     "not Shift-JIS"},
    {"last year's totals off their table", "KISHU.DTA",
     kJockeyRecordSize * 2 + jockey_record::lastYearFlatTotals.offset, "8", "last year's totals"},
    {"a trainer's course table off his places", "CHOKYOSI.DTA",
     kTrainerRecordSize * 3 + trainer_record::lastYearCourses.offset, "7", "course table and place counters differ"},
    {"an index number off its record", "CHOKYOSI.NAM", 24 * 6 + person_index::number.offset, "\x63", "does not match"},
    {"an ancestor beyond the chain", "NAME.DTA", kAncestorRecordSize * 40 + ancestor_record::sire.offset, "9",
     "beyond the end"},
    {"a broken line end in a card", "SIRE.DTA", stud_record::end3.offset, "X", "SIRE.DTA: record 0: end3"},
    {"a meeting day on two dates", "TOKYO.dta", kRaceListHeaderLength + race_list_line::day.offset + 1, "1",
     "one meeting day on two dates"},
    {"a race day off the weekend", "KYOTO.dta", kRaceListHeaderLength + 66 * 13 + race_list_line::day.offset + 1, "4",
     "not on a Saturday or Sunday"},
    {"a meeting number skipped", "KYOTO.dta",
     kRaceListHeaderLength + 66 * (96 * 5 - 1) + race_list_line::meetingNo.offset, "7",
     "meetings are not numbered 1 to 6"},
    {"conditions of another race", "NAKAYAMA.ssk", kResultRecordSize * 30 + race_result::raceNo.offset, "\x05",
     "does not name"},
    {"an unknown track", "HANSHIN.ssk", kResultRecordSize * 2 + race_result::track.offset, "\x63",
     "unknown track code 99"},
    {"a digest file cut short", "KOKURA.gnr", -kDigestBlockSize, "", "KOKURA.gnr: holds"},
    {"a top race that is not in the programme", "G1.LST", kGradedRaceHeaderLength + 66 * 7 + 2, "\x82\x60",
     "is no top-grade race"},
    {"a distance through a column boundary", "G1.LST", kGradedRaceHeaderLength + 66 * 2 + 31, "1",
     "G1.LST: line 5: no blank at the column boundary 31"},
    {"a bookable jockey out of order", "KIJO.DTA", -1, "", "KIJO.DTA: record"},
    {"a serial counter below the register", "save001.usr", 28, "\x00", "is not above every serial"},
    {"a fifth racecourse on one day", "KYOTO.dta", kRaceListHeaderLength + 66 * (96 * 3) + race_list_line::month.offset,
     " 9 11", "racecourses race on 9/11"},
};

}  // namespace

// A passing run has to be silent as well as successful: any output at all fails the test, even
// with exit status 0.
TEST_F(Turfcheck, AGoodWorldPassesAsAProgram) {
    ASSERT_EQ(status, 0);
    auto run = runTool("turfcheck", {world().string()}, good->path());
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "");
}

// Checks the program's own contract for a bad world, exit status 1 with the problem on standard
// output, which the tests that call checkWorld cannot see.
TEST_F(Turfcheck, AMissingFileIsNamedAndFailsTheRun) {
    ASSERT_EQ(status, 0);
    TempDir copy;
    // Without options fs::copy creates the target directory and copies the files directly inside
    // the source, but does not descend into subdirectories.
    fs::copy(world(), copy.path() / "w");
    fs::remove(copy.path() / "w" / "MARE.DTA");
    auto run = runTool("turfcheck", {(copy.path() / "w").string()}, copy.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("MARE.DTA: missing"), std::string::npos) << run.out;
}

// Each case damages a fresh copy, so a problem found can only come from the file named in the
// trace. Where the message gives a size, it is the length the file was cut to, as with the 35
// bytes of GAIJI.FNT.
TEST_F(Turfcheck, PictureMusicAndGlyphFaultsAreNamed) {
    ASSERT_EQ(status, 0);
    struct Case {
        const char* file;
        long size;  // cut the file to this length; -1 removes it
        const char* named;
    } cases[] = {
        {"HEYA.XG4", -1, "HEYA.XG4: missing"},    {"MAPP.XG4", 200, "MAPP.XG4: the picture stream ends"},
        {"WAIT.MD", 10, "WAIT.MD: too short"},    {"ISSHO.MD", 100, "ISSHO.MD: its pieces add up to"},
        {"GAIJI.FNT", 35, "GAIJI.FNT: 35 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir copy;
        fs::path dir = copy.path() / "w";
        fs::copy(world(), dir);
        // The removal has to be chosen before the cast below, because -1 as an unsigned size would
        // ask for an enormous file.
        if (c.size < 0) fs::remove(dir / c.file);
        else fs::resize_file(dir / c.file, static_cast<uintmax_t>(c.size));
        auto run = runTool("turfcheck", {dir.string()}, copy.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find(c.named), std::string::npos) << run.out;
    }
}

// The programme leaves runners without a jockey when the jockeys' name file
// is short, and their races go into the histories so.
TEST_F(Turfcheck, ARaceRunWithoutAJockeyPasses) {
    // A blank jockey name is accepted where a name missing from the register is a fault; kFaults
    // covers that other half on the same field of the same entry.
    ASSERT_EQ(status, 0);
    TempDir copy;
    fs::path dir = copy.path() / "w";
    fs::copy(world(), dir);
    std::string bytes = readFile(dir / "KYOSOBA.DTA");
    // As many blanks go in as bytes come out, so the record keeps its length and every later
    // offset still holds.
    bytes.replace(historyAt(0, race_history::jockeyName), race_history::jockeyName.width,
                  race_history::jockeyName.width, ' ');
    writeFile(dir / "KYOSOBA.DTA", bytes);
    CheckProblems problems;
    checkWorld(dir.string(), problems);
    EXPECT_EQ(joined(problems), "");
}

// Applies the faults one at a time, each to a new copy of the good world, so that no fault can
// hide or cause the message of another.
TEST_F(Turfcheck, EveryFaultIsNamed) {
    ASSERT_EQ(status, 0);
    for (const Fault& f : kFaults) {
        SCOPED_TRACE(f.what);
        TempDir copy;
        fs::path dir = copy.path() / "w";
        fs::copy(world(), dir);
        std::string bytes = readFile(dir / f.file);
        // This test has to come before the one for other negative offsets, which would otherwise
        // take -1 as a cut of one byte.
        if (f.offset == -1) {
            // Two lines of the list change places.
            size_t a = bytes.find('\n') + 1, b = bytes.find('\n', a) + 1, c = bytes.find('\n', b) + 1;
            // a, b and c are the starts of the second, third and fourth lines. Writing b..c before
            // a..b swaps the second and third lines, while the first line and the file's length
            // stay as they were.
            bytes = bytes.substr(0, a) + bytes.substr(b, c - b) + bytes.substr(a, b - a) + bytes.substr(c);
        } else if (f.offset < 0) {
            // The negative offset shortens the string: -kDigestBlockSize drops exactly the last
            // block.
            bytes.resize(bytes.size() + f.offset);
        } else {
            size_t n = std::strlen(f.bytes);
            if (n == 0) n = 1;  // a NUL byte
            // memcpy does not grow the string, so the bytes have to fit inside the file as it was
            // read.
            ASSERT_LE(f.offset + n, bytes.size());
            std::memcpy(&bytes[f.offset], f.bytes, n);
        }
        writeFile(dir / f.file, bytes);
        CheckProblems problems;
        checkWorld(dir.string(), problems);
        std::string all = joined(problems);
        EXPECT_NE(all.find(f.named), std::string::npos) << "looked for \"" << f.named << "\" in:\n" << all;
    }
}

// The graded races' list: every row on the column line's boundaries and as
// wide as it; a row one byte off is named.
TEST_F(Turfcheck, AGradedRaceListRowOffItsColumnsIsNamed) {
    // Shifts a single row and expects a single row to be reported.
    ASSERT_EQ(status, 0);
    TempDir copy;
    fs::path dir = copy.path() / "w";
    fs::copy(world(), dir);
    std::string bytes = readFile(dir / "JUSHO.DTA");
    // columns is the start of the second line and row the start of the third, each found by
    // stepping over the two bytes of a line end.
    const size_t columns = bytes.find("\r\n") + 2, row = bytes.find("\r\n", columns) + 2;
    bytes.insert(row, " ");  // the third line's fields one byte to the right
    writeFile(dir / "JUSHO.DTA", bytes);
    CheckProblems problems;
    checkWorld(dir.string(), problems);
    const std::string all = joined(problems);
    EXPECT_NE(all.find("JUSHO.DTA: line 3: 72 bytes, the first record has 71"), std::string::npos) << all;
    EXPECT_EQ(all.find("JUSHO.DTA: line 4"), std::string::npos) << all;
}

// A digest block as the programme writes it: sixteen entrants with names of
// their own ("アA".."アP"), parents 1 and 2, sex 1..3, age 4.
std::string madeDigestBlock() {
    std::string block;
    for (int p = 0; p < kRunners; ++p) {
        std::string e = "\x83\x41";
        // The letter makes each name different, which matters because a name used twice in a block
        // is itself a fault.
        e += static_cast<char>('A' + p);
        e.resize(entrant_digest::horseName.width, ' ');
        // The four bytes follow the padded name in the order sire, dam, sex, age. 1 + p % 3 runs
        // 1, 2, 3, 1 and so on, so entrant 3 has sex 1 until a case changes it.
        e += {'\x01', '\x02', static_cast<char>(1 + p % 3), '\x04'};
        block += e;
    }
    return block;
}

// Starts from a block that passes and overwrites one stretch of it, so that a reported problem
// belongs to those bytes. The blank and random cases replace more than one field.
TEST_F(Turfcheck, ADigestIsCheckedFieldByField) {
    ASSERT_EQ(status, 0);
    struct Case {
        const char* what;
        int entrant, offset;  // where the bytes go, in the block; entrant -1: none
        // A std::string carries its length, so the age case can hold a NUL byte. In the case of
        // the repeated name the literal is split because \x41A would be read as one longer hex
        // escape.
        std::string bytes;
        const char* named;  // nullptr: the block passes
    } cases[] = {
        {"a block as the programme makes it", -1, 0, "", nullptr},
        {"a block of a race the day did not have: blanks", 0, 0, std::string(kDigestBlockSize, ' '), nullptr},
        {"a sex that is no sex", 3, entrant_digest::sex.offset, "\x07", "entrant 3: sex 7"},
        {"an age of nought", 4, entrant_digest::age.offset, std::string(1, '\0'), "entrant 4: age 0"},
        {"a name twice", 1, 0,
         "\x83\x41"
         "A",
         "entrant 1: \"アA\" is named twice"},
        {"a blank name", 2, 0, std::string(18, ' '), "entrant 2: no name"},
        {"a name that is not Shift-JIS", 5, 0, "\x83\x01", "not Shift-JIS"},
        {"a sire beyond the stud file", 6, entrant_digest::sire.offset, "\xFA",
         "entrant 6: sire 250 is beyond the end of SIRE.DTA"},
        {"random bytes", 0, 0, "\x9d\x11\xe7\x42\x05\xc3\x8a\x7f\x01\xfe\x33\x90\x6b\xd4\x21\x88\x19\xcc\x5a\x02\xee",
         "KOKURA.gnr: record 5: entrant"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir copy;
        fs::path dir = copy.path() / "w";
        fs::copy(world(), dir);
        std::string block = madeDigestBlock();
        // The place in the block is the entrant's number times the entrant length, plus the
        // field's offset. The case with entrant -1 leaves the block as made.
        if (c.entrant >= 0)
            block.replace(c.entrant * entrant_digest::layout.length + c.offset, c.bytes.size(), c.bytes);
        std::string bytes = readFile(dir / "KOKURA.gnr");
        // Block 5 is replaced whole, which is why the random bytes are expected under "record 5".
        bytes.replace(5 * kDigestBlockSize, kDigestBlockSize, block);
        writeFile(dir / "KOKURA.gnr", bytes);
        CheckProblems problems;
        checkWorld(dir.string(), problems);
        std::string all = joined(problems);
        // A passing block is judged by the absence of any problem line that mentions a .gnr file.
        if (c.named) EXPECT_NE(all.find(c.named), std::string::npos) << all;
        else EXPECT_EQ(all.find(".gnr"), std::string::npos) << all;
    }
}

// Calls sjisDecodes directly and needs no world, so it is a plain TEST outside the fixture. The
// bytes are std::string because the padded case holds NULs: without its explicit length of 4 the
// literal would end after the two bytes of the character.
TEST(TurfcheckText, ShiftJisThatDecodes) {
    struct Case {
        std::string bytes;
        bool decodes;
    } cases[] = {
        {"ABC 123", true},
        {"\x82\xA0\x83\x41", true},              // hiragana and katakana
        {"\xB1\xB2", true},                      // half-width katakana
        {"\xF0\x7D", true},                      // a user-defined character
        {std::string("\x83\x41\0\0", 4), true},  // NUL padding at the end
        {"\x83", false},                         // a lead byte without its trail
        {"\x83\x20", false},                     // a trail byte out of range
        {"A\x01", false},                        // a control byte
        {"\x80", false},
    };
    for (const Case& c : cases) EXPECT_EQ(sjisDecodes(c.bytes), c.decodes) << c.bytes;
}
