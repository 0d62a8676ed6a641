// The turn of the year: the names of successors, the people's registers
// closing the year, and the retirement of horses of ten with their files
// written before the secretary speaks.
#include "newyear/new_year.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "platform/files.h"
#include "records/horse_register.h"
#include "records/ordered_action.h"
#include "records/pedigree.h"
#include "records/person_register.h"
#include "records/player_files.h"
#include "records/record_file.h"
#include "tests/records/game_dir.h"
#include "tests/stable/stable_fixture.h"

namespace {

using stablefix::sj;

// A name as the registers keep it: converted to Shift-JIS and filled with spaces to the full
// field, so that comparisons are byte for byte.
std::string name18(const char* utf8) {
    std::string s = sj(utf8);
    s.resize(kHorseNameBytes, ' ');
    return s;
}

TEST(SuccessorName, TurnsTheCharactersAndMendsTheFirst) {
    struct Case {
        const char* old;
        // The number of characters moved from the front to the end: 1 turns サクラミチ into クラミチサ, 4
        // into チサクラミ.
        int f;
        // A 0 marks the rows where nothing may be drawn. In the row with 0x8362, ラーメン turns into
        // ーメンラ, the draw makes it ッメンラ, and the small kana is then enlarged to ツメンラ.
        int kana;  // what a draw gives
        const char* successor;
    } cases[] = {
        {"サクラミチ", 1, 0, "クラミチサ"},
        {"サクラミチ", 4, 0, "チサクラミ"},
        {"ラーメン", 1, 0x8341, "アメンラ"},  // a first "ー" becomes the drawn katakana
        {"メンタ", 1, 0x834A, "カタメ"},      // so does a first "ン"
        {"ロッテ", 1, 0, "ツテロ"},           // a first small kana is made large
        {"ラーメン", 1, 0x8362, "ツメンラ"},  // a drawn small kana too: that rule comes last
        {"ア", 0, 0, "ア"},                   // one character: nothing to turn
    };
    for (const Case& c : cases) {
        // Counted because a needless draw would use up a random number and shift those that come
        // after it.
        int draws = 0;
        const std::string got = successorName(name18(c.old), c.f, [&] {
            ++draws;
            return c.kana;
        });
        EXPECT_EQ(got, name18(c.successor)) << c.old << " " << c.f;
        EXPECT_EQ(draws, c.kana ? 1 : 0) << c.old;
    }
    // Characters are counted, not bytes, and the padding is left out: ten bytes of kana in the
    // field are five characters.
    EXPECT_EQ(nameCharacters(name18("サクラミチ")), 5);
    EXPECT_EQ(nameCharacters(name18("ア")), 1);
}

// The codes run from ア, 0x8341, to ロ, 0x838D. 0x837F lies between them but is no character in
// Shift-JIS, where 0x7F does not occur as a second byte. That leaves 77 - 1 = 76 codes, the
// difference of the two ends. The fixed seed makes the 20000 draws the same on each run.
TEST(SuccessorName, DrawnKatakanaCoverTheRangeWithoutTheGap) {
    seedRandom(7);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) seen.insert(drawKatakana());
    EXPECT_EQ(*seen.begin(), 0x8341);
    EXPECT_EQ(*seen.rbegin(), 0x838D);
    EXPECT_EQ(seen.count(0x837F), 0u);
    EXPECT_EQ(seen.size(), size_t(0x838D - 0x8341));  // every code of the range but one
}

// The game state is global, so it is reset before each test. The date matters because closing a
// year stamps it into the record.
class PeopleYear : public ::testing::Test {
protected:
    void SetUp() override {
        game() = GameState{};
        game().year = 96, game().month = 1, game().day = 1;
    }
};

TEST_F(PeopleYear, AJockeysYearBecomesLastYearWithItsTotalsCapped) {
    namespace jr = jockey_record;
    // Filled with sevens, so a byte that closing the year should not touch can be recognised
    // afterwards.
    std::string r(kJockeyRecordSize, '7');
    char* c = r.data();
    // Each counter gets a value of its own, row times ten plus column: row 4, column 2 holds 42. A
    // row copied to the wrong place would show.
    for (int row = 0; row < kCourseRows; ++row)
        for (int j = 0; j < 6; ++j)
            setNumber(fieldAt(fieldAt(c, jr::thisYearCourses), course_table::row, row), place_row::counter,
                      row * 10 + j, j);
    // Column 0 of the flat rows (0, 1, 2, 4, ..., 16) sums to 820; column 5
    // of a busy year is pushed past three digits.
    setNumber(fieldAt(fieldAt(c, jr::thisYearCourses), course_table::row, 16), place_row::counter, 999, 5);
    for (int i = 0; i < 6; ++i) setNumber(fieldAt(c, jr::thisYearDistances, i), place_row::counter, 5, 0);
    // Copied before the close, which clears these bytes. 324 is 18 rows of 6 counters with 3
    // digits each.
    const std::string thisYear = r.substr(jr::thisYearCourses.offset, 324);
    closeJockeyYear(c);

    EXPECT_EQ(r.substr(jr::lastYearCourses.offset, 324), thisYear);
    EXPECT_EQ(r.substr(jr::thisYearCourses.offset, 324), std::string(324, '0'));
    // The distances are 6 rows of 6 counters with 3 digits, 108 bytes, and are cleared to the
    // digit 0 rather than to blanks.
    EXPECT_EQ(r.substr(jr::thisYearDistances.offset, 108), std::string(108, '0'));
    EXPECT_EQ(fieldNumber(fieldAt(c, jr::lastYearDistances, 3), place_row::counter, 0), 5);
    // Column 0 holds ten times the row number, so the flat rows 0, 1, 2, 4 and on to 16 add up to
    // 730, below the cap.
    EXPECT_EQ(fieldNumber(c, jr::lastYearFlatTotals, 0), 0 + 10 + 20 + 40 + 60 + 80 + 100 + 120 + 140 + 160);
    // Column 5 would come to 570 + 45 + 999 = 1614, which has four digits; it is held at 999 to
    // stay inside its field.
    EXPECT_EQ(fieldBytes(c, jr::lastYearFlatTotals, 5), "999");
    // The cap keeps the next counter (the first jump total) and the bytes
    // after the totals intact.
    EXPECT_EQ(fieldNumber(c, jr::lastYearJumpTotals, 0), 30 + 50 + 70 + 90 + 110 + 130 + 150 + 170);
    EXPECT_EQ(fieldBytes(c, jr::careerFlatPlaces, 0), "7777");
    // Year, month and day take two columns each, with a blank instead of a leading zero.
    EXPECT_EQ(r.substr(jr::changeYear.offset, 6), "96 1 1");
    EXPECT_EQ(r[jr::unused1298.offset], '7');
}

// The trainer's tables move like the jockey's, but the flat and jump rows are already stored for
// this year and are carried over as they stand.
TEST_F(PeopleYear, ATrainersYearBecomesLastYear) {
    namespace tr = trainer_record;
    std::string r(kTrainerRecordSize, '0');
    char* c = r.data();
    std::memset(fieldAt(c, tr::thisYearCourses), '3', 324);
    // The first flat counter and the last jump counter are set, so the copy is checked at both
    // ends of a row.
    setNumber(fieldAt(c, tr::thisYearFlat), place_row::counter, 12, 0);
    setNumber(fieldAt(c, tr::thisYearJump), place_row::counter, 4, 5);
    // A one-digit year shows the blank padding in the stamp: 5, 12 and 31 become " 51231".
    game().year = 5, game().month = 12, game().day = 31;
    closeTrainerYear(c);
    EXPECT_EQ(r.substr(tr::lastYearCourses.offset, 324), std::string(324, '3'));
    EXPECT_EQ(r.substr(tr::thisYearCourses.offset, 324), std::string(324, '0'));
    EXPECT_EQ(fieldNumber(fieldAt(c, tr::lastYearFlat), place_row::counter, 0), 12);
    EXPECT_EQ(fieldNumber(fieldAt(c, tr::lastYearJump), place_row::counter, 5), 4);
    EXPECT_EQ(fieldNumber(fieldAt(c, tr::thisYearFlat), place_row::counter, 0), 0);
    EXPECT_EQ(fieldNumber(fieldAt(c, tr::thisYearJump), place_row::counter, 5), 0);
    EXPECT_EQ(r.substr(tr::changeYear.offset, 6), " 51231");
}

// Starts each test from known money and a known next serial, so that sales and new horses can be
// read off as differences from 1,000,000 and 5000.
class Retirements : public GameDirTest {
protected:
    void SetUp() override {
        GameDirTest::SetUp();
        game() = GameState{};
        game().year = 96, game().month = 1, game().day = 1;
        game().money = 1000000.0;
        game().nextHorseSerial = 5000;
    }
    // A register record for a horse with a career behind it. Owner "0000" is the player and other
    // numbers are other owners, which decides whether the slot is refilled or freed.
    static std::string horse(const char* name, const char* owner, char sex, int born, long prizeTenThousands) {
        stablefix::Horse h;
        h.name = sj(name);
        h.sex = sex;
        h.birthYear = born;
        h.starts = 20;
        h.wins = 6;
        // The parameter is in tens of thousands of yen and the record counts thousands, so 10001
        // is stored as 100010.
        h.countedPrize = prizeTenThousands * 10;
        h.pedigree[0] = sj("チチウマ");
        h.pedigree[1] = sj("ハハウマ");
        h.pedigree[2] = sj("ソフウマ");
        h.pedigree[3] = sj("ソボウマ");
        std::string r = stablefix::horseRecord(h);
        setText(r.data(), horse_record::owner, owner);
        return r;
    }
    // The header and then one line for each name. The flag passed for the first line marks the
    // record that keeps its commas.
    static std::string trainingFile(const std::vector<std::string>& names) {
        std::string bytes = headerBytes(kTrainingHorses);
        for (size_t k = 0; k < names.size(); ++k) bytes += stablefix::racehorseLine(names[k], k == 0);
        return bytes;
    }
    // Each line carries its own position as sire and dam number, so after a removal the lines that
    // remain can be told apart.
    static std::string indexFile(int lines) {
        std::string bytes;
        for (int k = 0; k < lines; ++k) {
            std::string line(kIndexLineSize, ' ');
            markRecord(line.data(), index_line::layout, false);
            setNumber(line.data(), index_line::sire, k);
            setNumber(line.data(), index_line::dam, k);
            bytes += line;
        }
        return bytes;
    }
};

// The whole path for a horse that is not the player's: it retires, the listener is told, and a
// successor takes over the same slot, with a new serial and a line appended to the index and to
// the table.
TEST_F(Retirements, AnotherOwnersHorseIsFollowedInItsSlotByAThreeYearOld) {
    const std::string old = horse("サクラミチ", "0123", '3', 86, 50000);  // a gelding: a riding horse
    const std::string young = horse("ワカバ", "0123", '1', 88, 0);        // nine
    // Slot 0 is blank, slot 1 holds the horse that is due and slot 2 one that is not. The register
    // must keep its three slots.
    writeFile(kHorseRegisterFile, std::string(kHorseRecordSize, ' ') + old + young);
    // Filler lines of the right sizes, 28 and 22 bytes. The new lines must come after them, at 3 *
    // 28 = 84 and 3 * 22 = 66.
    writeFile(kHorseIndexFile, std::string(28 * 3, 'x'));
    writeFile(kHorseTableFile, std::string(22 * 3, 'x'));
    seedRandom(3);
    std::vector<RetirementNews> heard;
    EXPECT_EQ(retireHorses([&](const RetirementNews& n) { heard.push_back(n); }), 1);

    ASSERT_EQ(heard.size(), 1u);
    // The news carries the name of the horse that leaves, not that of its successor; the name lies
    // at bytes 7 to 24 of the record.
    EXPECT_EQ(heard[0].name, old.substr(7, 18));
    EXPECT_EQ(heard[0].outcome, Retirement::RidingHorse);
    EXPECT_FALSE(heard[0].players);
    EXPECT_EQ(game().money, 1000000.0);  // another owner's sale is not the player's

    const std::string reg = readFile(kHorseRegisterFile);
    ASSERT_EQ(reg.size(), 3u * kHorseRecordSize);
    const char* now = reg.data() + kHorseRecordSize;
    // The successor takes the next serial and the counter moves on by one, so the number is not
    // given out twice.
    EXPECT_EQ(fieldNumber(now, horse_record::serial), 5000);
    EXPECT_EQ(game().nextHorseSerial, 5001);
    // Born in 94, it is three in 96, since the year of birth counts as the first.
    EXPECT_EQ(fieldNumber(now, horse_record::birthYear), 94);
    EXPECT_EQ(fieldBytes(now, horse_record::birthMonth), fieldBytes(old.data(), horse_record::birthMonth));
    const std::string successor(fieldBytes(now, horse_record::name));
    EXPECT_NE(successor, old.substr(7, 18));
    EXPECT_EQ(nameCharacters(successor), 5);
    // Racing record started over; owner, sex, colour and pedigree stay.
    EXPECT_EQ(reg.substr(kHorseRecordSize + 289, 1038), std::string(1038, '0'));
    // Together with the next check this compares bytes 25 to 93 and 100 to 282 with the old
    // record; the bytes in between are left out of the comparison.
    EXPECT_EQ(std::string(now + 25, 289 - 25 - 6 - 189), old.substr(25, 289 - 25 - 6 - 189));
    EXPECT_EQ(std::string(now + 100, 183), old.substr(100, 183));
    // The date follows the cleared racing record, at 289 + 1038 = 1327, and here it is padded with
    // zeros.
    EXPECT_EQ(std::string(now + 1327, 6), "960101");
    EXPECT_EQ(reg.substr(2 * kHorseRecordSize), young);

    const std::string index = readFile(kHorseIndexFile), table = readFile(kHorseTableFile);
    ASSERT_EQ(index.size(), 28u * 4);
    ASSERT_EQ(table.size(), 22u * 4);
    EXPECT_EQ(fieldNumber(index.data() + 84, horse_index::serial), 5000);
    EXPECT_EQ(std::string(fieldBytes(index.data() + 84, horse_index::name)), successor);
    // The index gives the place in bytes, so slot 1 is one record size and not 1.
    EXPECT_EQ(fieldNumber(index.data() + 84, horse_index::offset), kHorseRecordSize);
    // A table line is the first 22 bytes of the index line, so the two files have to be written
    // from the same data.
    EXPECT_EQ(table.substr(66), index.substr(84, 22));
    EXPECT_FALSE(exists(kSireFile));  // a riding horse leaves no stud record
}

// Horses are found by name: a successor whose turned name another horse
// holds takes another name ("アイ" has one turn, "イア", which is taken).
TEST_F(Retirements, ASuccessorTakesNoNameTheRegisterHolds) {
    const std::string old = horse("アイ", "0123", '3', 86, 50000);
    const std::string holder = horse("イア", "0124", '1', 88, 0);
    writeFile(kHorseIndexFile, std::string(28 * 3, 'x'));
    writeFile(kHorseTableFile, std::string(22 * 3, 'x'));
    // The fresh letter is drawn, so several seeds are tried.
    for (unsigned seed : {1u, 2u, 3u}) {
        // Written anew for each seed, because the round before has put a young successor into the
        // slot and nobody would be due.
        writeFile(kHorseRegisterFile, std::string(kHorseRecordSize, ' ') + old + holder);
        seedRandom(seed);
        // The listener may be null: the horse retires all the same, without an announcement.
        EXPECT_EQ(retireHorses(nullptr), 1);
        const std::string reg = readFile(kHorseRegisterFile);
        ASSERT_EQ(reg.size(), 3u * kHorseRecordSize);
        const std::string successor(fieldBytes(reg.data() + kHorseRecordSize, horse_record::name));
        EXPECT_NE(successor, holder.substr(7, 18)) << seed;
        EXPECT_NE(successor, old.substr(7, 18)) << seed;
        EXPECT_EQ(nameCharacters(successor), 2) << seed;
        // アイ turns into イア. Bytes 2 and 3 are the second character, ア, which stays, and the letter
        // before it is replaced.
        EXPECT_EQ(successor.substr(2, 2), sj("ア")) << seed;  // the turn kept, a fresh first letter
    }
}

TEST_F(Retirements, ThePlayersRidingHorseLeavesHisFilesAndPaysBeforeTheMessage) {
    // Exactly 10,000 is the upper edge for a riding horse; the test of the stallion uses 10,001
    // for the other side.
    const std::string mine = horse("ロートル", "0000", '1', 86, 10000);  // 10,000: still a riding horse
    writeFile(kHorseRegisterFile, stablefix::registerWith(mine));
    // His horse stands in the middle of three, so removing it must close a gap and not merely
    // shorten the file.
    writeFile(kTrainingHorses.name, trainingFile({sj("ワカバ"), sj("ロートル"), sj("アオバ")}));
    writeFile(kTrainingIndex.name, indexFile(3));
    writeFile(kTrainingDates.name, headerBytes(kTrainingDates) + std::string(57 * 3, ' '));
    writeFile(kFoals.name, "");
    bool heard = false;
    // The listener reads the files back while the turn of the year is still under way, which
    // proves the order of the writes and not just their final state.
    turnTheYear([&](const RetirementNews& n) {
        heard = true;
        EXPECT_EQ(n.outcome, Retirement::RidingHorse);
        EXPECT_TRUE(n.players);
        // Everything is on the disk before the secretary speaks.
        const std::string reg = readFile(kHorseRegisterFile);
        // The slot is overwritten with spaces instead of being cut out, so the slots keep their
        // places.
        EXPECT_EQ(reg.substr(size_t(kFirstPlayerSlot) * kHorseRecordSize), std::string(kHorseRecordSize, ' '));
        EXPECT_EQ(recordCount(kTrainingHorses), 2);
        // A second state is decoded from the save file, because game() would show the money even
        // if nothing had been written.
        GameState saved;
        EXPECT_TRUE(std::filesystem::exists(kSaveFileName));
        const std::string save = readFile(kSaveFileName);
        // Decoding reads the raw bytes of the block, so the file must hold a whole one.
        ASSERT_GE(save.size(), kBlockASize);
        decodeBlockA(saved, reinterpret_cast<const uint8_t*>(save.data()));
        EXPECT_EQ(saved.money, 1800000.0);
    });
    // The checks above run only if the listener is called; without this line a silent year would
    // pass.
    EXPECT_TRUE(heard);
    EXPECT_EQ(game().money, 1800000.0);
    // The sale of 800,000 is entered as income as well as added to the 1,000,000 in hand.
    EXPECT_EQ(game().ledger[kLedgerHorseTrade][kIncome], 800000.0);
    EXPECT_EQ(game().nextHorseSerial, 5000);  // the player's slot is freed, not refilled

    // Three lines out of his three files; the others aged and in order.
    const std::string horses = readFile(kTrainingHorses.name);
    // Two lines of 69 bytes are left after the header.
    ASSERT_EQ(horses.size(), size_t(kTrainingHorses.headerLength) + 2 * 69);
    const char* first = horses.data() + kTrainingHorses.headerLength;
    EXPECT_EQ(fieldText(first, racehorse_line::name), sj("ワカバ"));
    EXPECT_EQ(fieldBytes(first, racehorse_line::age), sj("４歳"));
    EXPECT_EQ(first[18], ',');  // the first record keeps the commas
    EXPECT_EQ(fieldText(first + 69, racehorse_line::name), sj("アオバ"));
    EXPECT_EQ(readFile(kTrainingIndex.name).size(), 2u * kIndexLineSize);
    EXPECT_EQ(fieldNumber(readFile(kTrainingIndex.name).data() + kIndexLineSize, index_line::sire), 2);
    EXPECT_EQ(readFile(kTrainingDates.name).size(), size_t(kTrainingDates.headerLength) + 2 * 57);
}

// A retirement that cannot start (its journal does not fit on a full disk)
// pays nothing: the horse stays, and the next try pays its price once.
TEST_F(Retirements, ARidingHorseThatCannotLeaveIsNotPaidFor) {
    const std::string mine = horse("ロートル", "0000", '1', 86, 0);
    writeFile(kHorseRegisterFile, stablefix::registerWith(mine));
    writeFile(kTrainingHorses.name, trainingFile({sj("ロートル")}));
    writeFile(kTrainingIndex.name, indexFile(1));
    int heard = 0;
    plat::testing::failWholeFileWrites(0, ENOSPC);
    retireHorses([&](const RetirementNews&) { ++heard; });
    plat::testing::failWholeFileWrites(-1, 0);
    EXPECT_EQ(heard, 0) << "no news of a retirement that did not happen";
    EXPECT_EQ(game().money, 1000000.0);
    EXPECT_EQ(game().ledger[kLedgerHorseTrade][kIncome], 0.0);
    EXPECT_EQ(readFile(kHorseRegisterFile).substr(size_t(kFirstPlayerSlot) * kHorseRecordSize), mine);
    EXPECT_EQ(recordCount(kTrainingHorses), 1);

    EXPECT_EQ(retireHorses([&](const RetirementNews&) { ++heard; }), 1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(game().money, 1800000.0);
    EXPECT_EQ(game().ledger[kLedgerHorseTrade][kIncome], 800000.0);
}

// The other outcome for the player's horse: it is entered as a stallion in the sire file, the
// player's own list and the earnings table, and no sale is booked.
TEST_F(Retirements, ThePlayersColtWithMorePrizeMoneyGoesToStud) {
    const std::string mine = horse("ツヨイウマ", "0000", '1', 85, 10001);
    writeFile(kHorseRegisterFile, stablefix::registerWith(mine));
    writeFile(kTrainingHorses.name, trainingFile({sj("ツヨイウマ")}));
    writeFile(kTrainingIndex.name, indexFile(1));
    writeFile(kTrainingDates.name, headerBytes(kTrainingDates) + std::string(57, ' '));
    // Two records already stand in the file; the new stallion is appended as the third.
    writeFile(kSireFile, std::string(kStudRecordSize * 2, ' '));
    std::vector<RetirementNews> heard;
    EXPECT_EQ(retireHorses([&](const RetirementNews& n) { heard.push_back(n); }), 1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].outcome, Retirement::Stallion);
    EXPECT_EQ(game().money, 1000000.0);
    EXPECT_EQ(readFile(kSireFile).size(), 3u * kStudRecordSize);
    EXPECT_EQ(recordCount(kStallions), 1);
    std::string line(55, ' ');
    ASSERT_TRUE(readPlayerRecord(kStallions, 0, line.data()));
    EXPECT_EQ(fieldNumber(line.data(), stud_line::price), 2000);
    // There was no earnings file before, so it is created with this one record.
    EXPECT_EQ(readFile(kSireEarningsFile).size(), size_t(kEarningsRecordSize));
    // His only horse gone: the three files go with him.
    EXPECT_FALSE(exists(kTrainingHorses.name));
    EXPECT_FALSE(exists(kTrainingIndex.name));
    EXPECT_FALSE(exists(kTrainingDates.name));
    const std::string reg = readFile(kHorseRegisterFile);
    EXPECT_EQ(reg.substr(size_t(kFirstPlayerSlot) * kHorseRecordSize), std::string(kHorseRecordSize, ' '));
}

class YearKills : public Retirements {
protected:
// Every file of the game directory but the spares of replaced files.
static std::map<std::string, std::string> gameFiles() {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file() || name.ends_with(".new")) continue;
            files[name] = readFile(name);
            if (name == kActionJournal && !heldAction(files[name])) files.erase(name);  // a journal done with
    }
    return files;
}
static void restoreFiles(const std::map<std::string, std::string>& files) {
    for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e.path());
    for (const auto& [name, bytes] : files) writeFile(name, bytes);
}

// The turn of the year in a process of its own, ended as a kill ends it
// before its write number killAt (0: not ended). The exit status: 0 when it
// ran to its end.
static int turnInAChild(int killAt) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::testing::resetActions();
        seedRandom(5);
        ::testing::endBeforeWrite(killAt);
        turnTheYear(nullptr);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

};

// The kill harness over the New Year: a kill before any of its writes
// leaves, once the next start has dealt with the journal, the year not
// turned at all or turned whole, retirements and the save included.
TEST_F(YearKills, AKillBeforeAnyWriteOfTheYearLeavesItNotTurnedOrTurnedWhole) {
    std::string reg = stablefix::registerWith(horse("ロートル", "0000", '1', 86, 10000));  // the player's riding horse
    const std::string stallion = horse("サクラミチ", "0123", '1', 86, 50000);  // another owner's, to stud
    reg.replace(kHorseRecordSize, kHorseRecordSize, stallion);
    reg.replace(2 * kHorseRecordSize, kHorseRecordSize, horse("ワカバ", "0124", '2', 88, 0));
    writeFile(kHorseRegisterFile, reg);
    writeFile(kHorseIndexFile, std::string(28 * 3, 'x'));
    writeFile(kHorseTableFile, std::string(22 * 3, 'x'));
    writeFile(kSireFile, std::string(kStudRecordSize * 2, ' '));
    writeFile(kTrainingHorses.name, trainingFile({sj("ワカバ"), sj("ロートル")}));
    writeFile(kTrainingIndex.name, indexFile(2));
    writeFile(kTrainingDates.name, headerBytes(kTrainingDates) + std::string(57 * 2, ' '));
    writeFile(kJockeyRegisterFile, std::string(kJockeyRecordSize * 2, '1'));
    writeFile(kTrainerRegisterFile, std::string(kTrainerRecordSize * 2, '1'));
    game().year = 95, game().month = 12, game().day = 31;
    ASSERT_TRUE(writeSaveFile());  // the last save: 31 December
    finishInterruptedAction();     // made to last (its journal marked done), as at a start
    game().year = 96, game().month = 1, game().day = 1;

    const auto before = gameFiles();
    ASSERT_EQ(turnInAChild(0), 0);
    const auto whole = gameFiles();
    ASSERT_NE(whole, before);
    EXPECT_EQ(whole.count(kActionJournal), 0u);
    EXPECT_EQ(whole.at(kHorseRegisterFile).substr(size_t(kFirstPlayerSlot) * kHorseRecordSize),
              std::string(kHorseRecordSize, ' '));

    int killAt = 1, turned = 0, notTurned = 0;
    for (;; ++killAt) {
        restoreFiles(before);
        const int status = turnInAChild(killAt);
        if (status == 0) break;  // past the last write
        ASSERT_EQ(status, 137) << killAt;
        ::testing::resetActions();
        EXPECT_GE(finishInterruptedAction(), 0) << killAt;
        const auto after = gameFiles();
        if (after == before) ++notTurned;
        else if (after == whole) ++turned;
        else ADD_FAILURE() << "half a year after a kill before write " << killAt;
        ASSERT_LT(killAt, 400);
    }
    EXPECT_GT(killAt, 20);  // the group's journals and every file of the year
    // The journal's removal is the year's last write: until it has gone,
    // the next start undoes the year.
    EXPECT_EQ(notTurned, killAt - 1);
    EXPECT_EQ(turned, 0);
}

// The directory is empty: the turn of the year must run to its end and must not create registers
// that were not there.
TEST_F(Retirements, RegistersThatDoNotOpenAreSkipped) {
    turnTheYear(nullptr);
    EXPECT_FALSE(exists(kJockeyRegisterFile));
    EXPECT_FALSE(exists(kTrainerRegisterFile));
    EXPECT_FALSE(exists(kHorseRegisterFile));
    EXPECT_FALSE(exists(kSireEarningsFile));
}

}  // namespace
