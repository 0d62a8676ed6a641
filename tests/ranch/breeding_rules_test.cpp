// The rules of breeding and of the register record that need no screen:
// waiting periods, the season, proposed names, ages and birth years, the
// register's free place, and the byte edits of the player's files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "core/game_state.h"
#include "core/random.h"
#include "core/speaker.h"
#include "platform/console.h"
#include "ranch/ranch.h"
#include "records/player_file_edits.h"
#include "records/register_entry.h"
#include "tests/records/game_dir.h"

namespace {

// Feeds the breeding, naming, register and player-file rules with fixed dates, seeded draws and
// hand-built file bytes, then compares exact values and offsets. Text is turned into Shift JIS
// first, because the records count bytes and a kana or kanji takes two. The register tests write a
// file, look for room and only then build the record, which needs the place that was found. The
// player-file tests edit bytes in memory, then carry a removal through the journal to the disk.
std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }
// Pads to the 18 bytes of a name field, nine double-byte characters; a longer text would be cut.
std::string name18(const std::string& sjis) {
    std::string s = sjis;
    s.resize(18, ' ');
    return s;
}

TEST(BreedingRules, DaysSinceCovering) {
    // The figures fit months of 30 days and years of 365: 1 December is day 331, so 1 January of
    // the next year gives 365 + 1 - 331 = 35, although the calendar has 31 days between them.
    struct Case {
        const char* date;
        int year, month, day, days;
    } cases[] = {
        {"050410", 5, 5, 9, 29},    // still "済み"
        {"050410", 5, 5, 10, 30},   // conception decided
        {"050410", 6, 5, 20, 405},  // a late visit: both tests due (a year counts 365)
        {"991201", 0, 1, 1, 35},    // the calendar's turn from 99 to 0
        {"990410", 0, 3, 4, 329},  {"990410", 0, 3, 5, 330},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(daysSinceCovering(c.date, c.year, c.month, c.day), c.days);
    }
}

TEST(BreedingRules, CoveringSeasonIsAprilToJuly) {
    for (int month = 1; month <= 12; ++month) EXPECT_EQ(inCoveringSeason(month), month >= 4 && month <= 7) << month;
}

TEST(BreedingRules, ProposedNamesTakeThreeToFiveCharactersOfEachParent) {
    const std::string longSire = name18(sj("サンデーサイレンス")), longDam = name18(sj("ウインドインハーヘア"));
    const std::string twoSire = name18(sj("リボ")), dam = name18(sj("ハルノウララ"));
    // The lengths are drawn at random, so the rules are checked over many seeds, not for one lucky
    // draw.
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        seedRandom(seed);
        const std::string a = proposeFoalName(longSire.data(), longDam.data());
        ASSERT_EQ(a.size(), 18u);
        // Recovers how many characters came from the sire by extending the match two bytes at a
        // time. This works because the dam's name starts with a character that differs from the
        // sire's fourth and fifth.
        int b = 3;
        while (b < 5 && a.compare(0, 2 * (b + 1), longSire, 0, 2 * (b + 1)) == 0) ++b;
        // Never more than nine characters, and never a cut double-byte character.
        EXPECT_EQ(a.compare(0, 2 * b, longSire, 0, 2 * b), 0);
        EXPECT_LE(a.find_last_not_of(' ') + 1, 18u);
        // Length in bytes of the dam's part without trailing blanks; 6 bytes are three characters.
        // A part of blanks alone gives 0, since npos + 1 wraps round.
        const size_t dams = a.substr(2 * b).find_last_not_of(' ') + 1;
        EXPECT_GE(dams, 6u) << a;
        EXPECT_EQ(a.compare(2 * b, dams, longDam, 0, dams), 0) << a;

        // A sire of two characters: b is 3, the third a blank unit.
        const std::string c = proposeFoalName(twoSire.data(), dam.data());
        // Two characters are 4 bytes, and two blanks fill the third place, so the dam's part
        // starts at byte 6 here too.
        EXPECT_EQ(c.substr(0, 6), sj("リボ") + "  ");
        EXPECT_EQ(c.substr(6, 6), sj("ハルノ"));
    }
}

TEST(BreedingRules, FirstLinePaddedToTheLongest) {
    std::string lines[3] = {sj("アイが"), sj("サンデーの仔を"), sj("受胎しました")};
    padFirstLine(lines, 3);
    // The longest line has 14 bytes and the first has 6, so 8 blanks are added. When the first
    // line is itself the longest, as below, it stays as it is.
    EXPECT_EQ(lines[0], sj("アイが") + std::string(8, ' '));
    std::string longer[2] = {sj("ハルノウララが"), sj("リボの仔を")};
    padFirstLine(longer, 2);
    EXPECT_EQ(longer[0], sj("ハルノウララが"));
}

TEST(RegisterEntryRules, AgesAndBirthYears) {
    // The year of birth counts as 1. A single digit is double-byte and two digits are single-byte,
    // so either form puts four bytes in front of the parser.
    struct Case {
        const char* age;
        int years;
    } ages[] = {{"当歳", 1}, {"２歳", 2}, {"３歳", 3}, {"９歳", 9}, {"10歳", 10}, {"12歳", 12}};
    for (const Case& c : ages) EXPECT_EQ(ageInYears(sj(c.age).c_str()), c.years) << c.age;
    // With the year of birth counted as 1, the birth year is the entry year less the age plus one,
    // in two digits: 0 - 3 + 1 = -2 becomes 98.
    EXPECT_EQ(birthYearFor(3, 0), 98);  // born in 98, entered in year 0
    EXPECT_EQ(birthYearFor(3, 10), 8);
    EXPECT_EQ(sexCode(sj("牡").c_str()), '1');
    EXPECT_EQ(sexCode(sj("牝").c_str()), '2');
    EXPECT_EQ(sexCode("\xF0\x7D"), '3');
}

class RegisterRoomTest : public GameDirTest {
protected:
    static std::string records(int n, int blankAt = -1) {
        std::string bytes(static_cast<size_t>(n) * kHorseRecordSize, '0');
        // A blank first byte marks a record as free; the '0' filling makes the others count as
        // taken.
        if (blankAt >= 0) bytes[static_cast<size_t>(blankAt) * kHorseRecordSize] = ' ';
        return bytes;
    }
};

TEST_F(RegisterRoomTest, PlaceOfANewRecord) {
    struct Case {
        int records, blank;
        RegisterRoom room;
        int slot;
    } cases[] = {
        {457, -1, RegisterRoom::Ready, 457},  {476, 460, RegisterRoom::Ready, 476},  // below 477 records: appended
        {477, 460, RegisterRoom::Ready, 460}, {477, 470, RegisterRoom::Ready, 470}, {477, -1, RegisterRoom::NoSlot, -1},
        {477, 100, RegisterRoom::NoSlot, -1},  // the game's own horses are no slots
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records, blank " << c.blank);
        writeFile(kHorseRegisterFile, records(c.records, c.blank));
        RegisterEntry e;
        // Below 477 records the new one goes to the end, even if a blank one exists: 476 records
        // with number 460 blank give slot 476. At 477 a blank one must be found.
        EXPECT_EQ(findRegisterRoom(e), c.room);
        EXPECT_EQ(e.slot, c.slot);
        // The search reads no more than the player's own slots, not the whole register.
        EXPECT_LE(e.registerBytesRead, kPlayerSlots * kHorseRecordSize);
    }
}

TEST_F(RegisterRoomTest, AMissingOrReadOnlyRegisterIsRefused) {
    RegisterEntry e;
    EXPECT_EQ(findRegisterRoom(e), RegisterRoom::CannotWrite);
    writeFile(kHorseRegisterFile, records(457));
    // Mode 0444 stops an ordinary user from writing; root is not bound by it.
    ASSERT_EQ(::chmod(kHorseRegisterFile, 0444), 0);
    EXPECT_EQ(findRegisterRoom(e), RegisterRoom::CannotWrite);
}

TEST_F(RegisterRoomTest, TheRecordCarriesTheFieldsOfANewHorse) {
    writeFile(kHorseRegisterFile, records(457));
    // Three entries of 28 bytes and 5 stray bytes: the new entry belongs at 3 * 28 = 84, over the
    // torn one, to keep the entries aligned.
    writeFile(kHorseIndexFile, std::string(28 * 3 + 5, 'x'));  // a torn entry at the end
    game() = GameState{};
    game().year = 0;
    game().month = 4;
    game().day = 9;
    game().nextHorseSerial = 1234;
    // Six different letters, so that swapped pedigree places would show.
    for (int k = 0; k < 6; ++k) std::memset(PedigreeNames[k], 'A' + k, 18);
    RegisterEntry e;
    // Has to come before the record is built: the slot found here becomes the byte offset in the
    // index entry.
    ASSERT_EQ(findRegisterRoom(e), RegisterRoom::Ready);
    buildRegisterRecord(e, name18(sj("ハルノホクト")).data(), sj("牝").c_str(), sj("３歳").c_str());
    const char* r = e.record;
    // The record takes the old serial, 1234 padded to seven digits, and the counter moves on for
    // the next horse.
    EXPECT_EQ(game().nextHorseSerial, 1235);
    EXPECT_EQ(fieldBytes(r, horse_record::serial), "0001234");
    EXPECT_EQ(fieldBytes(r, horse_record::name), name18(sj("ハルノホクト")));
    EXPECT_EQ(fieldBytes(r, horse_record::owner), "0000");
    EXPECT_EQ(fieldBytes(r, horse_record::ownerName), name18(sj("プレーヤー")) + "  ");
    EXPECT_TRUE(fieldBlank(r, horse_record::formText29));
    EXPECT_TRUE(fieldBlank(r, horse_record::formText48));
    EXPECT_TRUE(fieldBlank(r, horse_record::formText100));
    EXPECT_TRUE(r[90] == '1' || r[90] == '2');
    EXPECT_EQ(r[91], '2');
    // Coat and birthday are checked by range, as no seed is set here to fix their values.
    EXPECT_GE(fieldNumber(r, horse_record::coat), 1);
    EXPECT_LE(fieldNumber(r, horse_record::coat), 11);
    EXPECT_EQ(fieldBytes(r, horse_record::birthYear), "98");
    EXPECT_LE(fieldNumber(r, horse_record::birthDay), 31);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(pedigreeSlotName(r, k), std::string(18, 'A' + k));
    EXPECT_EQ(std::string(r + 1327, 6), "000409");
    // The 880 bytes from 447 end at 1327, exactly where the date of entry starts.
    EXPECT_EQ(std::string(r + 447, 880), std::string(880, '0'));  // no races yet
    EXPECT_EQ(fieldNumber(e.indexEntry, horse_index::offset), 457L * kHorseRecordSize);
    EXPECT_EQ(e.nameIndexSize, 84);  // after the last whole entry
}

class PlayerFileEditsTest : public GameDirTest {};

TEST_F(PlayerFileEditsTest, RemovingMovesTheCommasAndTheLastRecordDeletesTheFile) {
    std::string line(55, ' ');
    std::string file;
    for (char c : {'A', 'B', 'C'}) {
        line[0] = c;
        // The first append, to an empty string, also puts the 52-byte header in front; later ones
        // add 55 bytes each.
        file = bytesAfterAppend(kShares, file, line.data());
    }
    bool removeFile = false;
    std::string bytes = file;
    ASSERT_TRUE(bytesAfterRemoval(kShares, bytes, 1, removeFile));
    EXPECT_FALSE(removeFile);
    ASSERT_EQ(bytes.size(), 52u + 2 * 55);
    EXPECT_EQ(bytes[52], 'A');
    EXPECT_EQ(bytes[52 + 55], 'C');
    // Only the first record has commas at these offsets; the others have blanks there. A removal
    // must therefore keep the commas with the first place, not with a particular record.
    for (int b : {18, 25, 30, 35, 46}) {
        EXPECT_EQ(bytes[52 + b], ',') << b;
        EXPECT_EQ(bytes[52 + 55 + b], ' ') << b;
    }
    // Removal edits the string in place, so each case starts from a fresh copy.
    bytes = file;
    ASSERT_TRUE(bytesAfterRemoval(kShares, bytes, 0, removeFile));
    EXPECT_EQ(bytes[52], 'B');
    EXPECT_EQ(bytes[52 + 18], ',');  // the new first record carries the commas

    std::string one = bytesAfterAppend(kShares, "", line.data());
    ASSERT_TRUE(bytesAfterRemoval(kShares, one, 0, removeFile));
    EXPECT_TRUE(removeFile);
    std::string covering(63, ' ');
    ASSERT_TRUE(bytesAfterRemoval(kCoverings, covering, 0, removeFile));
    // The flag is still true from the case before, so this also shows that a removal sets it both
    // ways.
    EXPECT_FALSE(removeFile);  // the covering file stays, empty
    EXPECT_TRUE(covering.empty());
}

TEST_F(PlayerFileEditsTest, AStagedRemovalDeletesTheFileAndReplaysAsDone) {
    std::string line(55, ' ');
    writeFile(kShares.name, bytesAfterAppend(kShares, "", line.data()));
    OrderedAction action;
    ASSERT_TRUE(stageRemove(action, kShares, 0));
    OrderedAction decoded;
    // Passes through the journal's bytes first, so the removal mark has to survive encoding for
    // the decoded action to delete the file.
    ASSERT_TRUE(decodeJournal(encodeJournal(action), decoded));
    ASSERT_EQ(decoded.writes.size(), 1u);
    EXPECT_TRUE(decoded.writes[0].removal);
    EXPECT_TRUE(runOrderedAction(decoded));
    EXPECT_FALSE(exists(kShares.name));
    EXPECT_TRUE(runOrderedAction(decoded));  // a replay after a crash
}

}  // namespace
