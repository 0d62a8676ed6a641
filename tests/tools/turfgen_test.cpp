// turfgen as a program: the same seed gives the same bytes, the world keeps
// the counts and values a new game starts from, and it is quick to make.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <map>

#include "core/game_state.h"
#include "records/horse_register.h"
#include "records/pedigree.h"
#include "records/person_register.h"
#include "records/race_files.h"
#include "records/selectable_jockeys.h"
#include "tests/tools/tool_run.h"

namespace fs = std::filesystem;
using tooltest::readFile;
using tooltest::runTool;
using tooltest::TempDir;

namespace {

// Runs turfgen as a child process and checks what it leaves on the disk. The first tests make
// small directories of their own to compare whole worlds byte by byte and to try bad arguments.
// The WorldFiles tests share one world, made and timed once before the first of them, and read its
// files back through the record layouts and decoders of the game. They only read that world, so
// their order does not matter. Files are taken into strings and walked by record size, which is
// why the sizes are mostly asserted before the records are visited.
std::map<std::string, std::string> filesOf(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = readFile(e.path());
    return out;
}

// Adds the user and system time of all child processes that have ended and been waited for. The
// figure grows over the life of the test program, so only the difference of two calls says what
// one run cost. 2 s and 250000 us count as 2.25.
double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return sec(usage.ru_utime) + sec(usage.ru_stime);
}

// One world of the default seed, made once for the checks of its contents.
class WorldFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir;
        // The processor time turfgen takes, not the wall time: the tests run
        // beside others on a loaded machine.
        const double before = childCpuSeconds();
        // No --seed is given, so this is the world that the default seed makes.
        status = runTool("turfgen", {(dir->path() / "w").string()}, dir->path()).status;
        seconds = childCpuSeconds() - before;
    }
    static void TearDownTestSuite() { delete dir; }
    // Reads the file anew on each call, so the tests keep the result in a string while they hold
    // pointers into it.
    static std::string file(const char* name) { return readFile(dir->path() / "w" / name); }
    static TempDir* dir;
    static int status;
    static double seconds;
};
TempDir* WorldFiles::dir = nullptr;
int WorldFiles::status = -1;
double WorldFiles::seconds = 0;

}  // namespace

// The relative names a, b and c are resolved in tmp, the working directory given to each run.
TEST(Turfgen, SameSeedSameBytesOtherSeedOtherWorld) {
    TempDir tmp;
    ASSERT_EQ(runTool("turfgen", {"--seed", "7", "a"}, tmp.path()).status, 0);
    ASSERT_EQ(runTool("turfgen", {"--seed", "7", "b"}, tmp.path()).status, 0);
    ASSERT_EQ(runTool("turfgen", {"--seed", "8", "c"}, tmp.path()).status, 0);
    auto a = filesOf(tmp.path() / "a"), b = filesOf(tmp.path() / "b"), c = filesOf(tmp.path() / "c");
    // Guards against a hollow success: two empty directories would also be equal.
    ASSERT_GT(a.size(), 50u);
    // The loop below walks only the files of a, so a file found in b alone would show up only
    // here.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a)
        EXPECT_TRUE(bytes == b[name]) << name << " differs between two runs of one seed";
    // These files have to change with the seed. No such demand is made on the others, which may be
    // the same in every world.
    for (const char* name : {"KYOSOBA.DTA", "KISHU.DTA", "SIRE.DTA", "TOKYO.ssk", "TOKYO.dta"})
        EXPECT_TRUE(a[name] != c[name]) << name << " is the same for another seed";
}

// Two kinds of refusal are told apart: status 2 for a command line that cannot be understood, with
// no directory or a seed that is no number, and status 1 for a word list that is not there.
TEST(Turfgen, RefusesABadCommandLine) {
    TempDir tmp;
    EXPECT_EQ(runTool("turfgen", {}, tmp.path()).status, 2);
    EXPECT_EQ(runTool("turfgen", {"--seed", "x1", "a"}, tmp.path()).status, 2);
    EXPECT_EQ(runTool("turfgen", {"--words", (tmp.path() / "none").string(), "a"}, tmp.path()).status, 1);
}

// The time was taken when the suite was set up, and turfgen is not run again here.
TEST_F(WorldFiles, IsMadeInUnderFiveSeconds) {
    ASSERT_EQ(status, 0);
#if defined(__SANITIZE_ADDRESS__)
    const double limit = 20.0;  // the sanitizers slow every step four times or so
#else
    const double limit = 5.0;
#endif
    EXPECT_LT(seconds, limit);
}

TEST_F(WorldFiles, RegistersHoldTheWorldOfANewGame) {
    ASSERT_EQ(status, 0);
    std::string horses = file(kHorseRegisterFile);
    // An assertion, not an expectation, because the loop below goes through 457 records by
    // pointer.
    ASSERT_EQ(horses.size(), 457u * kHorseRecordSize);
    EXPECT_EQ(file(kHorseIndexFile).size(), 457u * 28);
    int threes = 0, byAge[10] = {};
    for (int i = 0; i < 457; ++i) {
        const char* r = horses.data() + i * kHorseRecordSize;
        // The age is reckoned for year 95, the year in which the save file starts the game.
        int age = horseAge(static_cast<int>(fieldNumber(r, horse_record::birthYear)), 95);
        // Both bounds are asserted before the age is used as an index, since byAge has room for 0
        // to 9 only.
        ASSERT_GE(age, 3);
        ASSERT_LE(age, 9);
        ++byAge[age];
        if (age == 3) {
            ++threes;
            EXPECT_TRUE(neverRaced(r)) << "three-year-old " << i << " has raced";
        }
    }
    EXPECT_GT(threes, 0);
    // Every age has to be strictly more numerous than the next: 3 against 4, and so on up to 8
    // against 9.
    for (int a = 3; a < 9; ++a) EXPECT_GT(byAge[a], byAge[a + 1]) << "more horses of " << a + 1 << " than of " << a;
    size_t jockeys = file(kJockeyRegisterFile).size() / kJockeyRecordSize;
    size_t trainers = file(kTrainerRegisterFile).size() / kTrainerRecordSize;
    EXPECT_GE(jockeys, 110u);
    EXPECT_LE(jockeys, 130u);
    EXPECT_GE(trainers, 90u);
    EXPECT_LE(trainers, 110u);
    // The parents of a digest fit in one byte each.
    EXPECT_LE(file(kSireFile).size() / kStudRecordSize, 255u);
    EXPECT_LE(file(kMareFile).size() / kStudRecordSize, 255u);
}

// Works the sires' table out again from the horse register and compares it record by record, order
// included.
TEST_F(WorldFiles, EarningsTablesAreTheRegistersSums) {
    ASSERT_EQ(status, 0);
    std::string horses = file(kHorseRegisterFile), sires = file(kSireEarningsFile);
    std::map<std::string, double> expected;
    std::vector<std::string> order;
    for (int i = 0; i < 457; ++i) {
        const char* r = horses.data() + i * kHorseRecordSize;
        std::string name(pedigreeSlotName(r, 0));
        // Names are listed in the order in which they first appear in the register. This has to
        // precede the next line, where operator[] puts the name into the map.
        if (!expected.count(name)) order.push_back(name);
        // The register's figure is multiplied by 1000 for the table, so a field of 250 adds
        // 250000.
        expected[name] += fieldNumber(r, horse_record::countedPrize) * 1000.0;
    }
    ASSERT_EQ(sires.size(), order.size() * kEarningsRecordSize);
    for (size_t k = 0; k < order.size(); ++k) {
        const char* e = sires.data() + k * kEarningsRecordSize;
        // All 18 bytes are compared, so the padding of the name has to agree too.
        EXPECT_EQ(std::string(e, 18), order[k]);
        EXPECT_EQ(fieldReal(e, earnings_record::earnings), expected[order[k]]);
    }
}

TEST_F(WorldFiles, SaveFileStartsTheGame) {
    ASSERT_EQ(status, 0);
    std::string save = file(kSaveFileName);
    ASSERT_EQ(save.size(), kSaveFileSize);
    GameState g;
    decodeBlockA(g, reinterpret_cast<const uint8_t*>(save.data()));
    // Block C lies behind blocks A and B, so both sizes are skipped. Block B itself is not decoded
    // here.
    decodeBlockC(g, reinterpret_cast<const uint8_t*>(save.data()) + kBlockASize + kBlockBSize);
    EXPECT_EQ(g.year, 95);
    EXPECT_EQ(g.month, 1);
    EXPECT_EQ(g.day, 1);
    EXPECT_EQ(g.weekday, 5);
    EXPECT_EQ(g.hour, 10);
    EXPECT_EQ(g.minute, 0);
    EXPECT_EQ(g.money, 100000000.0);
    EXPECT_EQ(g.ledger[0][0], 100000000.0);
    EXPECT_EQ(g.waitCount, 10);
    EXPECT_EQ(g.paletteMode, 'A');
    EXPECT_EQ(g.musicFlag, '1');
    std::string horses = file(kHorseRegisterFile);
    // Strictly greater than every serial in use, so that the next number handed out cannot repeat
    // one.
    for (int i = 0; i < 457; ++i)
        EXPECT_GT(g.nextHorseSerial, fieldNumber(horses.data() + i * kHorseRecordSize, horse_record::serial));
}

TEST_F(WorldFiles, BookableJockeysAreListedInTableOrder) {
    ASSERT_EQ(status, 0);
    std::string kijo = file(kSelectableJockeyFile);
    auto table = selectableJockeys();
    // The first line is a heading and is stepped over.
    size_t at = kijo.find('\n') + 1;
    for (const SelectableJockey& j : table) {
        ASSERT_LT(at, kijo.size());
        EXPECT_EQ(kijo.substr(at, kJockeyShortNameBytes), j.shortName);
        // If a line end is missing, npos + 1 gives 0, and a check that follows fails instead of
        // reading past the end.
        at = kijo.find('\n', at) + 1;
    }
    // Ending exactly at the file's size shows that no further lines follow those of the table.
    EXPECT_EQ(at, kijo.size());
    EXPECT_EQ(findSelectableJockey(table[3].shortName), 3);
    EXPECT_EQ(findSelectableJockey("nobody"), -1);
}

TEST_F(WorldFiles, PedigreeNamesFollowTheChainOfAncestors) {
    ASSERT_EQ(status, 0);
    std::string horses = file(kHorseRegisterFile), sires = file(kSireFile), mares = file(kMareFile);
    // Searches the cards in order for an 18-byte name at the start of a record and returns the
    // record number, or -1 when there is none.
    auto cardOf = [](const std::string& cards, std::string_view name) {
        for (size_t k = 0; k * kStudRecordSize < cards.size(); ++k)
            if (cards.compare(k * kStudRecordSize, 18, name) == 0) return static_cast<int>(k);
        return -1;
    };
    fs::path here = fs::current_path();
    fs::current_path(dir->path() / "w");  // the pedigree reader opens the files of the game's directory
    // Steps of 19 visit 25 horses, from 0 to 456, so the first and the last record are both among
    // them.
    for (int i = 0; i < 457; i += 19) {
        SCOPED_TRACE(i);
        const char* r = horses.data() + i * kHorseRecordSize;
        int sire = cardOf(sires, pedigreeSlotName(r, 0)), dam = cardOf(mares, pedigreeSlotName(r, 1));
        ASSERT_GE(sire, 0);
        ASSERT_GE(dam, 0);
        char line[kIndexLineSize];
        // Builds by hand the index line that readPedigree takes as input. Its parents are record
        // numbers in the sire and mare files, not names, hence the two searches above.
        markRecord(line, index_line::layout, false);
        setText(line, index_line::name, std::string_view(r + horse_record::name.offset, 18));
        setText(line, index_line::gap1, " ");
        setText(line, index_line::gap2, " ");
        setNumber(line, index_line::sire, sire);
        setNumber(line, index_line::dam, dam);
        PedigreeChart chart;
        readPedigree(line, chart);
        ASSERT_TRUE(chart.ancestorsRead);
        // Compares the names reached through the chain of files with the six names stored in the
        // horse's own record.
        for (int slot = 0; slot < 6; ++slot)
            EXPECT_EQ(std::string_view(PedigreeNames[slot], 18), pedigreeSlotName(r, slot)) << "slot " << slot;
        // Five generations: every great-great-grandparent is a named horse.
        for (const auto& name : chart.greatGreatGrandparents) EXPECT_NE(name[0], ' ');
    }
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    fs::current_path(here);
}
