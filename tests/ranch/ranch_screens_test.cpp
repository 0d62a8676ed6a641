// The ranch's screens driven by keys in a fresh game directory: coverings
// resolved on entry, covering with a share or an own stallion, and foals
// entering training.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "data/horse_register.h"
#include "data/player_file_edits.h"
#include "data/player_files.h"
#include "platform/console.h"
#include "platform/files.h"
#include "ranch/ranch.h"
#include "tests/data/screen_fixture.h"

namespace {

std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }
// The padding is counted after conversion to Shift-JIS, so it fills 18 bytes and not 18
// characters: "ハルノウララ" is 12 bytes and gets six spaces. A longer name would be cut at byte 18,
// even inside a character.
std::string name18(const char* utf8) {
    std::string s = sj(utf8);
    s.resize(18, ' ');
    return s;
}

// Builds the 63-byte record as the tests expect it on disk. The date is six digits, two each for
// year, month and day, so 10 April of year 5 is "050410". Names and status are given in UTF-8 and
// converted here.
std::string covering(const char* mare, int mareNo, const char* stallion, int stallionNo, const char* date,
                     const char* status) {
    std::string r(63, ' ');
    markRecord(r.data(), covering_record::layout, false);
    setText(r.data(), covering_record::mareName, sj(mare));
    setNumber(r.data(), covering_record::mareNo, mareNo);
    setText(r.data(), covering_record::stallionName, sj(stallion));
    setNumber(r.data(), covering_record::stallionNo, stallionNo);
    setText(r.data(), covering_record::date, date);
    setText(r.data(), covering_record::status, sj(status));
    return r;
}

// Unlike the other builders, this one takes the name already in Shift-JIS, so callers can pass 18
// blanks or bytes cut from another record.
std::string indexLine(const std::string& name, int sire, int dam) {
    std::string r(32, ' ');
    markRecord(r.data(), index_line::layout, false);
    setText(r.data(), index_line::name, name);
    setNumber(r.data(), index_line::sire, sire);
    setNumber(r.data(), index_line::dam, dam);
    return r;
}

// Mares, stallions and shares have the same 55-byte line, so this one builder serves the three
// files.
std::string studLine(const char* name) {
    std::string r(55, ' ');
    markRecord(r.data(), stud_line::layout, false);
    setText(r.data(), stud_line::name, sj(name));
    setNumber(r.data(), stud_line::price, 500);
    return r;
}

// Only name and age vary, because the entry tests depend on nothing else in the line. The age is
// text, such as "３歳" or "12歳", and not a number field.
std::string foalLine(const char* name, const char* age) {
    std::string r(73, ' ');
    markRecord(r.data(), foal_line::layout, false);
    setText(r.data(), foal_line::name, sj(name));
    setText(r.data(), foal_line::sex, sj("牡"));
    setText(r.data(), foal_line::age, sj(age));
    setText(r.data(), foal_line::sire, sj("リボ"));
    setText(r.data(), foal_line::dam, sj("ハルノウララ"));
    setNumber(r.data(), foal_line::price, 300);
    return r;
}

// A file of records appended one by one, as the game writes them.
std::string fileOf(const PlayerFile& file, const std::vector<std::string>& records) {
    // Each append is given the bytes so far, which lets it tell the first record from the later
    // ones: the first carries commas between its fields, the others blanks. Joining the lines
    // directly would lose those commas.
    std::string bytes;
    for (const std::string& r : records) bytes = bytesAfterAppend(file, bytes, r.data());
    return bytes;
}

class RanchTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The fixed date shows up in expected records: a covering made without a call to today()
        // is dated "050401".
        game().year = 5;
        game().month = 4;
        game().day = 1;
    }
    static void today(int year, int month, int day) {
        game().year = static_cast<int16_t>(year);
        game().month = static_cast<int16_t>(month);
        game().day = static_cast<int16_t>(day);
    }
    static std::vector<std::string> coverings() {
        std::vector<std::string> out;
        const std::string bytes = readFile(kCoverings.name);
        // Steps through the file by whole 63-byte records; an incomplete tail is left out, and an
        // empty file gives an empty vector.
        for (size_t at = 0; at + 63 <= bytes.size(); at += 63) out.push_back(bytes.substr(at, 63));
        return out;
    }
    static std::string status(const std::string& record) {
        return std::string(fieldBytes(record.data(), covering_record::status));
    }
};

// ---- resolving ----

TEST_F(RanchTest, ConceptionIsDecidedFromTheThirtiethDay) {
    // Covered on 10 April, the mare has 20 days left in that month, so 9 May is day 29 and 10 May
    // is day 30. On day 29 the file must stay byte for byte the same.
    const std::string waiting = covering("ハルノウララ", 7, "リボ", 12, "050410", "済み");
    writeFile(kCoverings.name, waiting);
    today(5, 5, 9);  // day 29
    script("key Enter 5\n");
    resolveCoverings();
    EXPECT_EQ(readFile(kCoverings.name), waiting);

    // Whether the mare conceives depends on the random numbers, so several seeds are run and
    // either outcome is accepted: one record with the new status, or none at all.
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        // The pass before may have changed or dropped the covering, so each seed starts again from
        // the waiting record.
        writeFile(kCoverings.name, waiting);
        seedRandom(seed);
        today(5, 5, 10);  // day 30
        script("key Enter 5\n");
        resolveCoverings();
        const auto left = coverings();
        ASSERT_LE(left.size(), 1u);
        if (!left.empty()) {
            EXPECT_EQ(status(left[0]), sj("受胎"));  // else not conceived, and gone
        }
        EXPECT_TRUE(exists(kCoverings.name));  // kept, empty
        EXPECT_FALSE(exists(kFoals.name));
    }
}

// The coverings still have the status from before the conception check although more than a year
// has passed. One call therefore has to decide conception first and then, for a mare in foal, the
// birth, and remove both records whatever the outcome.
TEST_F(RanchTest, ALateVisitDecidesConceptionAndFoalingTogether) {
    int foals = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // Foals of the previous seed would be counted again, so both files go before each pass.
        std::remove(kFoals.name);
        std::remove(kFoalsIndex.name);
        writeFile(kCoverings.name, covering("ハルノウララ", 7, "リボ", 12, "050410", "済み") +
                                       covering("ミドリノカゼ", 8, "リボ", 12, "050410", "済み"));
        seedRandom(seed);
        today(6, 5, 20);
        script("key Enter 30\n");
        resolveCoverings();
        EXPECT_TRUE(coverings().empty()) << "both mares decided in one visit";
        const std::string bytes = readFile(kFoals.name);
        const int born = exists(kFoals.name) ? recordCount(kFoals) : 0;
        // The foal file and its index are matched by position, so they must have the same number
        // of records, also when no foal was born.
        ASSERT_EQ(recordCount(kFoalsIndex), born);
        for (int k = 0; k < born; ++k) {
            char line[73], index[32];
            ASSERT_TRUE(readPlayerRecord(kFoals, k, line));
            ASSERT_TRUE(readPlayerRecord(kFoalsIndex, k, index));
            EXPECT_EQ(fieldBytes(line, foal_line::age), sj("当歳"));
            EXPECT_EQ(fieldBytes(line, foal_line::sire), name18("リボ"));
            EXPECT_GE(fieldNumber(line, foal_line::price), 100);
            EXPECT_LE(fieldNumber(line, foal_line::price), 1000);
            // Byte 18 is the separator right after the 18-byte name; it is a comma in the first
            // record and a blank in the later ones.
            EXPECT_EQ(line[18], k == 0 ? ',' : ' ');
            EXPECT_EQ(fieldBytes(index, index_line::name), fieldBytes(line, foal_line::name));
            EXPECT_EQ(fieldNumber(index, index_line::sire), 12);
            // The foal's line names the dam while the index holds her number. Either mare may have
            // foaled, so the expected number follows from the name: 7 for "ハルノウララ", otherwise 8.
            EXPECT_EQ(fieldNumber(index, index_line::dam),
                      fieldBytes(line, foal_line::dam) == name18("ハルノウララ") ? 7 : 8);
        }
        foals += born;
    }
    // The checks inside the loop are skipped when nothing is born, so without this the test could
    // pass without having looked at a single foal.
    EXPECT_GT(foals, 0) << "no seed gave a foal";
}

// The finished covering is written with its foal: when the disk fills up
// after the first foal, that mare is not left in foal to foal again.
TEST_F(RanchTest, AFoalAndTheEndOfItsCoveringAreWrittenTogether) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::remove(kFoals.name);
        std::remove(kFoalsIndex.name);
        // Both mares are already in foal, so no conception is drawn and only the foaling is left
        // to decide.
        writeFile(kCoverings.name, covering("ハルノウララ", 7, "リボ", 12, "050410", "受胎") +
                                       covering("ミドリノカゼ", 8, "リボ", 12, "050410", "受胎"));
        seedRandom(seed);
        today(6, 5, 20);
        script("key Enter 30\n");
        // Four whole-file writes succeed and the next one fails, which lets the first foaling
        // complete and stops the second partway.
        plat::testing::failWholeFileWrites(4, ENOSPC);  // one foal's journal and three files
        resolveCoverings();
        // The failure setting outlasts the call, so it is switched off before the next pass writes
        // its own files.
        plat::testing::failWholeFileWrites(-1, 0);
        // The interrupted foaling can leave its journal behind, and the next seed has to start
        // without it.
        std::remove(kActionJournal);
        const int born = exists(kFoals.name) ? recordCount(kFoals) : 0;
        for (int k = 0; k < born; ++k) {
            char line[73];
            ASSERT_TRUE(readPlayerRecord(kFoals, k, line));
            // The order of births does not matter here: for each foal on file, no remaining
            // covering may name its dam. With no foal on file there is nothing to compare.
            for (const std::string& c : coverings())
                EXPECT_NE(fieldBytes(c.data(), covering_record::mareName), fieldBytes(line, foal_line::dam))
                    << "a foaled mare is still in foal";
        }
    }
}

// A foaling whose action cannot start (its journal cannot be written) keeps
// the covering: the mare foals at the next visit, the foal is not lost.
TEST_F(RanchTest, AFoalingThatCannotStartKeepsItsCovering) {
    int births = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::remove(kFoals.name);
        std::remove(kFoalsIndex.name);
        writeFile(kCoverings.name, covering("ハルノウララ", 7, "リボ", 12, "050410", "受胎"));
        seedRandom(seed);
        // Predicts the outcome by making the same draw that the foaling makes first: 1 to 90 is a
        // live foal, 91 to 100 a stillbirth. The seed is then set again so that resolveCoverings()
        // starts from the same number. An additional draw ahead of this one in the game code would
        // break the prediction.
        const bool born = randomRange(1, 100) <= 90;  // not stillborn
        seedRandom(seed);
        today(6, 5, 20);
        script("key Enter 30\n");
        // A file cannot be opened for writing where a directory has its name, so the journal fails
        // before any player's file is touched.
        std::filesystem::create_directory(std::string(kActionJournal) + ".new");  // no journal can be made
        resolveCoverings();
        std::filesystem::remove(std::string(kActionJournal) + ".new");
        EXPECT_FALSE(exists(kFoals.name));
        // After a stillbirth there is no foal to lose, so what becomes of the covering is not
        // checked.
        if (!born) continue;
        ++births;
        const std::vector<std::string> left = coverings();
        ASSERT_EQ(left.size(), 1u) << "the covering was dropped without its foal";
        EXPECT_EQ(status(left[0]), sj("受胎"));
    }
    EXPECT_GT(births, 0) << "no seed gave a birth";
}

// ---- covering ----

class CoveringTest : public RanchTest {
protected:
    // The own number of a mare stands in the dam field of her index line and that of a stallion in
    // the sire field; 999 fills the other one. So the mare here is number 7 and the stallion
    // number 20.
    void SetUp() override {
        RanchTest::SetUp();
        writeFile(kMares.name, fileOf(kMares, {studLine("ハルノウララ")}));
        writeFile(kMaresIndex.name, indexLine(std::string(18, ' '), 999, 7));
        writeFile(kStallions.name, fileOf(kStallions, {studLine("トキノオウ")}));
        writeFile(kStallionsIndex.name, indexLine(std::string(18, ' '), 20, 999));
    }
    static void shares(const std::vector<const char*>& names) {
        std::vector<std::string> lines;
        std::string index;
        // Numbers are given in list order from 11: of three shares, the second is 12 and the third
        // 13. The tests use them to see which index line was removed.
        int no = 11;
        for (const char* n : names) {
            lines.push_back(studLine(n));
            index += indexLine(std::string(18, ' '), no++, 999);
        }
        writeFile(kShares.name, fileOf(kShares, lines));
        writeFile(kSharesIndex.name, index);
    }
};

// Keys: five Downs reach a list's first row (past the scroll controls), six
// the second; the pedigree preview closes on Enter; "決定" is first.
const std::string kFirstMare = "key Down 5\nkey Enter\n";
// The first Enter closes the stallion's pedigree, the second takes "決定", and Esc leaves the mare
// list, which comes back after a covering.
const std::string kConfirm = "key Enter\nkey Enter\nkey Esc\n";

TEST_F(CoveringTest, AShareFromTheMiddleIsUsedUp) {
    shares({"アオバ", "リボ", "カスミ"});
    // After the mare, Enter alone takes the first choice, a share. Six Downs then reach "リボ", the
    // second row.
    script(kFirstMare + "key Enter\n" + "key Down 6\nkey Enter\n" + kConfirm);
    coverMares();
    const auto c = coverings();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0], covering("ハルノウララ", 7, "リボ", 12, "050401", "済み"));
    // Removing the middle share must take the same position out of both files. The numbers 11 and
    // 13 stay with their names; if only one file were shortened, "カスミ" would get the number of
    // another horse.
    EXPECT_EQ(readFile(kShares.name), fileOf(kShares, {studLine("アオバ"), studLine("カスミ")}));
    EXPECT_EQ(readFile(kSharesIndex.name),
              indexLine(std::string(18, ' '), 11, 999) + indexLine(std::string(18, ' '), 13, 999));
}

TEST_F(CoveringTest, TheLastShareTakesItsFilesAndAnOwnStallionStays) {
    shares({"リボ"});
    script(kFirstMare + "key Enter\n" + "key Down 5\nkey Enter\n" + kConfirm);
    coverMares();
    // With the last record gone, the share files themselves are deleted, unlike the coverings
    // file, which stays behind empty.
    EXPECT_FALSE(exists(kShares.name));
    EXPECT_FALSE(exists(kSharesIndex.name));

    // The same mare is busy now; a second mare is covered by the own stallion.
    writeFile(kMares.name, fileOf(kMares, {studLine("ハルノウララ"), studLine("ミドリノカゼ")}));
    // Only the mare files are rewritten. The covering from the first half stays on file, and it is
    // what makes mare 7 busy.
    writeFile(kMaresIndex.name, indexLine(std::string(18, ' '), 999, 7) + indexLine(std::string(18, ' '), 999, 8));
    // Kept for comparison, because a share is used up by a covering while an own stallion must
    // remain unchanged.
    const std::string stallions = readFile(kStallions.name);
    // The busy first row is passed over: the list stays and takes the second.
    script(kFirstMare + "key Down\nkey Enter\n" + "key Down\nkey Enter\n" + "key Down 5\nkey Enter\n" + kConfirm);
    coverMares();
    const auto c = coverings();
    // The new covering is appended, so the one from the first half is still record 0.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[1], covering("ミドリノカゼ", 8, "トキノオウ", 20, "050401", "済み"));
    EXPECT_EQ(readFile(kStallions.name), stallions);
}

// ---- entry into training ----

class EntryTest : public RanchTest {
protected:
    void SetUp() override {
        RanchTest::SetUp();
        fresh();
    }
    // The register of the data set's 457 horses and no horse of the player.
    static void fresh() {
        // Records filled with '0' count as taken, since a free slot is recognised by a blank. A
        // new horse therefore has to go to the end, as record 457.
        writeFile(kHorseRegisterFile, std::string(457L * kHorseRecordSize, '0'));
        writeFile(kHorseIndexFile, "");
        writeFile(kHorseTableFile, "");
        for (const PlayerFile* f : playerFiles()) std::remove(f->name);
        // The serial is written into the register with seven digits, so the first horse entered
        // appears as "0005000".
        game().nextHorseSerial = 5000;
    }
    static void foals(const std::vector<std::string>& lines) {
        writeFile(kFoals.name, fileOf(kFoals, lines));
        std::string index;
        // The index name is the first 18 bytes of the foal's line, so the two files agree; each
        // foal has sire 12 and dam 7.
        for (const std::string& l : lines) index += indexLine(l.substr(0, 18), 12, 7);
        writeFile(kFoalsIndex.name, index);
    }
    // Writes only the horse lines, without index or dates. The first byte runs from 'A' on, so
    // that no two of the horses have the same line.
    static void horsesInTraining(int n) {
        std::vector<std::string> lines;
        for (int i = 0; i < n; ++i) {
            std::string l(69, ' ');
            markRecord(l.data(), racehorse_line::layout, false);
            l[0] = static_cast<char>('A' + i);
            lines.push_back(l);
        }
        writeFile(kTrainingHorses.name, fileOf(kTrainingHorses, lines));
    }
    std::vector<std::string> everyFile() const {
        std::vector<std::string> out;
        for (const char* f : {kHorseRegisterFile, kHorseIndexFile, kHorseTableFile, kFoals.name, kFoalsIndex.name,
                              kTrainingHorses.name, kTrainingIndex.name, kTrainingDates.name, kSaveFileName})
            out.push_back(exists(f) ? readFile(f) : "<none>");
        return out;
    }
};

// Two limits are tried on both sides: age, where "２歳" is refused and "３歳" enters, and room, where
// 19 horses leave one place and 20 leave none.
TEST_F(EntryTest, AgesAndAFullStable) {
    struct Case {
        const char* age;
        int inTraining;
        EntryResult result;
    } cases[] = {
        {"当歳", 0, EntryResult::TooYoung}, {"２歳", 0, EntryResult::TooYoung},    {"３歳", 0, EntryResult::Entered},
        {"12歳", 0, EntryResult::Entered},  {"３歳", 20, EntryResult::StableFull}, {"３歳", 19, EntryResult::Entered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.age << ", " << c.inTraining << " in training");
        fresh();
        foals({foalLine("ハルノホクト", c.age)});
        if (c.inTraining) horsesInTraining(c.inTraining);
        const auto before = everyFile();
        script("key Enter\n");  // the refusal's dialog, or "入    厩"
        EXPECT_EQ(enterFoal(0), c.result);
        if (c.result != EntryResult::Entered) {
            EXPECT_EQ(everyFile(), before);
            continue;
        }
        EXPECT_EQ(recordCount(kTrainingHorses), c.inTraining + 1);
        char line[69];
        ASSERT_TRUE(readPlayerRecord(kTrainingHorses, c.inTraining, line));
        // The first 26 bytes are carried over from the foal's line, apart from the separators at
        // bytes 18 and 21. They are commas only if the horse becomes the first record, so 19
        // horses in training give blanks.
        EXPECT_EQ(std::string(line, 26), foalLine("ハルノホクト", c.age)
                                             .substr(0, 26)
                                             .replace(18, 1, c.inTraining ? " " : ",")
                                             .replace(21, 1, c.inTraining ? " " : ","));
        EXPECT_GE(fieldNumber(line, racehorse_line::bodyWeight), 400);
        EXPECT_LE(fieldNumber(line, racehorse_line::bodyWeight), 480);
        EXPECT_EQ(fieldBytes(line, racehorse_line::kg), "kg");
        EXPECT_TRUE(fieldBlank(line, racehorse_line::training));
        // The only foal: its files are gone.
        EXPECT_FALSE(exists(kFoals.name));
        EXPECT_FALSE(exists(kFoalsIndex.name));
        // horsesInTraining() makes no index file, so the new line is at the start of the file even
        // when 19 horses were there before.
        EXPECT_EQ(readFile(kTrainingIndex.name).substr(32 * 0, 32), indexLine(name18("ハルノホクト"), 12, 7));
        // After the first 57 bytes comes a single empty line for the new horse: 55 blanks and the
        // line end, again 57 bytes.
        EXPECT_EQ(readFile(kTrainingDates.name).substr(57), std::string(55, ' ') + "\r\n");
        // The register record at the end, with its index and table entries.
        const std::string reg = readFile(kHorseRegisterFile);
        ASSERT_EQ(reg.size(), 458u * kHorseRecordSize);
        // Seven digits of serial and 18 bytes of name make up the 25 bytes compared.
        EXPECT_EQ(reg.substr(457u * kHorseRecordSize, 25), "0005000" + name18("ハルノホクト"));
        const std::string nam = readFile(kHorseIndexFile);
        // The index was empty, so its 28 bytes are one entry. It points to the byte where record
        // 457 starts, and the table repeats its first 22 bytes.
        ASSERT_EQ(nam.size(), 28u);
        EXPECT_EQ(fieldNumber(nam.data(), horse_index::offset), 457L * kHorseRecordSize);
        EXPECT_EQ(readFile(kHorseTableFile), nam.substr(0, 22));
        EXPECT_EQ(game().nextHorseSerial, 5001);
    }
}

TEST_F(EntryTest, AFullRegisterTakesTheFirstBlankSlotOrRefuses) {
    // At 477 records the register may not grow any more, so the horse has to go into a slot whose
    // first byte is blank. Record 460 is the only one.
    std::string reg(477L * kHorseRecordSize, '0');
    reg[460L * kHorseRecordSize] = ' ';
    writeFile(kHorseRegisterFile, reg);
    foals({foalLine("アオバ", "３歳"), foalLine("ハルノホクト", "３歳")});
    script("key Enter\n");
    // Entering the second foal leaves the first in the file, so the removal can be checked as well
    // as the register slot.
    ASSERT_EQ(enterFoal(1), EntryResult::Entered);
    const std::string after = readFile(kHorseRegisterFile);
    ASSERT_EQ(after.size(), reg.size());
    EXPECT_EQ(after.substr(460L * kHorseRecordSize, 25), "0005000" + name18("ハルノホクト"));
    EXPECT_EQ(after.substr(0, 460L * kHorseRecordSize), reg.substr(0, 460L * kHorseRecordSize));
    // The foal left behind is now the first record, with the commas.
    EXPECT_EQ(readFile(kFoals.name), fileOf(kFoals, {foalLine("アオバ", "３歳")}));

    // No blank slot left: refused before anything changes.
    const auto before = everyFile();
    script("key Enter\n");
    EXPECT_EQ(enterFoal(0), EntryResult::NoRegisterRoom);
    EXPECT_EQ(everyFile(), before);
}

TEST_F(EntryTest, CancellingLeavesEveryFileAsItWas) {
    foals({foalLine("ハルノホクト", "３歳")});
    horsesInTraining(2);
    const auto before = everyFile();
    script("key Down\nkey Enter\n");  // "取    消"
    EXPECT_EQ(enterFoal(0), EntryResult::Cancelled);
    EXPECT_EQ(everyFile(), before);
    // The serial must not be used up by a cancelled entry, and since it is held in memory the file
    // comparison alone would not show it.
    EXPECT_EQ(game().nextHorseSerial, 5000);
}

}  // namespace
