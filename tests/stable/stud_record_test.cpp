// Retirement: what becomes of a horse, the stud record in the pedigree
// registers and the player's files, and the horse leaving the stable.
#include <gtest/gtest.h>

#include <cstring>

#include "core/game_state.h"
#include "records/ordered_action.h"
#include "records/pedigree.h"
#include "records/player_file_edits.h"
#include "records/player_files.h"
#include "records/stud_record.h"
#include "tests/records/game_dir.h"
#include "tests/records/pedigree_fixture.h"
#include "tests/stable/stable_fixture.h"

namespace {

using stablefix::sj;

// The prize is given in ten thousands, while countedPrize holds ten times that number. 15000
// becomes 150000, and the broodmare test further down finds 150000 * 1000 in the earnings file.
stablefix::Horse horse(char sex, long prizeTenThousands) {
    stablefix::Horse h;
    h.sex = sex;
    h.starts = 12;
    h.wins = 4;
    h.countedPrize = prizeTenThousands * 10;
    return h;
}

TEST(RetirementOutcome, PrizeMoneyAndSex) {
    // For sex '1' the limit is exclusive: 10000 still gives a riding horse and 10001 a stallion. A
    // horse of sex '3' stays a riding horse even at 50000, so money alone does not decide.
    struct Case {
        char sex;
        long e;
        Retirement outcome;
    } cases[] = {
        {'1', 0, Retirement::RidingHorse},   {'1', 10000, Retirement::RidingHorse}, {'1', 10001, Retirement::Stallion},
        {'2', 15000, Retirement::Broodmare}, {'3', 50000, Retirement::RidingHorse},
    };
    for (const Case& c : cases) {
        const std::string r = stablefix::horseRecord(horse(c.sex, c.e));
        EXPECT_EQ(retirementOf(r.data()), c.outcome) << c.sex << " " << c.e;
    }
}

TEST(RetirementOutcome, DistanceAptitude) {
    // Placings per other result of the three distance rows.
    auto record = [](int a, int b, int c) {
        // The horse has sex '1' and 20000, above the stallion limit tested before, so the same
        // record also serves studCard below.
        std::string r = stablefix::horseRecord(horse('1', 20000));
        const int ratios[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            // The distance rows are rows 9, 10 and 11 of the results table. Each gets twice its
            // ratio in counter 0 and 2 in counter 3, so a ratio of 5 is stored as 10 placings
            // against 2 other results.
            char* row = fieldAt(r.data(), horse_record::results, 9 + i);
            setNumber(row, results_row::counter, ratios[i] * 2, 0);
            setNumber(row, results_row::counter, 0, 1);
            setNumber(row, results_row::counter, 0, 2);
            setNumber(row, results_row::counter, 2, 3);
        }
        return r;
    };
    // Two rows share the best ratio of 5, and the answer is -1 instead of the index of either.
    // With a single best row the answer is its index from 0, as the next two checks show.
    EXPECT_EQ(distanceAptitude(record(2, 5, 5).data()), -1);
    EXPECT_EQ(distanceAptitude(record(1, 4, 2).data()), 1);
    EXPECT_EQ(distanceAptitude(record(6, 4, 2).data()), 0);
    const std::string card = studCard(record(1, 4, 2).data(), 0, 0);
    // The field is 18 bytes wide with two bytes to a Japanese character: 6 for the label, 4
    // blanks, 2 for the middle distance's letter and 6 blanks.
    EXPECT_EQ(card.substr(100, 18), sj("適距離    中      "));
}

class StudRecordTest : public GameDirTest {
protected:
    // The game state is global, so it is reset here to keep one test's changes out of the next.
    // Year 95 is what makes a horse of age 3 one born in 1993, the year of birth counting as age
    // 1.
    void SetUp() override {
        GameDirTest::SetUp();
        game() = GameState{};
        game().year = 95;
    }
};

TEST_F(StudRecordTest, AnAncestorWithSmallKanaIsFoundAndTheRegisterKeepsItsName) {
    stablefix::Horse h = horse('2', 15000);
    h.pedigree[0] = sj("ブラツクタイド");  // large ツ in the register
    h.pedigree[1] = sj("ハハウマ");
    // The dam is put first in the register, so the expected numbers 1 for the sire and 0 for the
    // dam are positions in the register, not in the horse's pedigree.
    std::string names = fixture::ancestor(sj("ハハウマ"), 0, 0) + fixture::ancestor(sj("ブラックタイド"), 0, 0);
    const std::string record = stablefix::horseRecord(h);
    const std::string before = record;
    EXPECT_EQ(ancestorNumber(record.data(), 0, names), 1);
    EXPECT_EQ(ancestorNumber(record.data(), 1, names), 0);
    // A name that is not found would be appended, as the next test shows, so an unchanged size
    // proves that both were matched. The horse's own record must not be altered by the comparison
    // either.
    EXPECT_EQ(names.size(), 2u * kAncestorRecordSize);
    EXPECT_EQ(record, before);
}

TEST_F(StudRecordTest, ANewDamBringsHerLineWithTheDamsDamsParents) {
    stablefix::Horse h = horse('2', 15000);
    // The slots run sire, dam, dam's sire, dam's dam, and then the sire and dam of the dam's dam.
    const char* line[6] = {"チチ", "ハハ", "ハハノチチ", "ハハノハハ", "ソボノチチ", "ソボノハハ"};
    for (int i = 0; i < 6; ++i) h.pedigree[i] = sj(line[i]);
    const std::string record = stablefix::horseRecord(h);
    std::string names = fixture::ancestor(sj("ベツノウマ"), 0, 0);
    // The register starts with one unrelated horse as number 0. The unknown sire is appended alone
    // as number 1, then the dam as number 2 followed by four of her line as 3 to 6, which makes 1
    // + 1 + 5 = 7 records.
    EXPECT_EQ(ancestorNumber(record.data(), 0, names), 1);
    EXPECT_EQ(ancestorNumber(record.data(), 1, names), 2);
    ASSERT_EQ(names.size(), 7u * kAncestorRecordSize);
    // Row k holds the sire and dam numbers expected in record k. The dam, record 2, points to 3
    // and 4, and her own dam, record 4, points to 5 and 6; the other records keep zeros.
    const int parents[7][2] = {{0, 0}, {0, 0}, {3, 4}, {0, 0}, {5, 6}, {0, 0}, {0, 0}};
    for (int k = 0; k < 7; ++k) {
        const char* r = names.data() + k * kAncestorRecordSize;
        EXPECT_EQ(fieldNumber(r, ancestor_record::sire), parents[k][0]) << k;
        EXPECT_EQ(fieldNumber(r, ancestor_record::dam), parents[k][1]) << k;
    }
    EXPECT_EQ(fieldText(names.data() + 6 * kAncestorRecordSize, ancestor_record::name), sj("ソボノハハ"));
}

TEST_F(StudRecordTest, AFillyWithPrizeMoneyBecomesTheePlayersBroodmare) {
    stablefix::Horse h = horse('2', 15000);
    h.pedigree[0] = sj("チチ");
    h.pedigree[1] = sj("ハハ");
    // Two blank cards already stand in the register, so the new card must become number 2 and the
    // file must grow to three records.
    writeFile("MARE.DTA", std::string(2 * kStudRecordSize, ' '));
    writeFile("NAME.DTA", fixture::ancestor(sj("チチ"), 0, 0) + fixture::ancestor(sj("ハハ"), 0, 0));
    OrderedAction action;
    const std::string record = stablefix::horseRecord(h);
    EXPECT_EQ(stageStudRecord(action, record.data()), 2);
    ASSERT_TRUE(runOrderedAction(action));

    const std::string mares = readFile("MARE.DTA");
    ASSERT_EQ(mares.size(), 3u * kStudRecordSize);
    const char* card = mares.data() + 2 * kStudRecordSize;
    EXPECT_EQ(fieldText(card, stud_record::name), h.name);
    EXPECT_EQ(fieldNumber(card, stud_record::birthYear), 1993);
    EXPECT_EQ(fieldNumber(card, stud_record::wins), 4);
    EXPECT_EQ(fieldNumber(card, stud_record::price), 3000);
    // The parents are written as their numbers in NAME.DTA, 0 for the sire and 1 for the dam. Both
    // names were already there, which is why that file must keep its two records.
    EXPECT_EQ(std::string(card + 160, 18), "\x95\x83\x95\xea   00000 00001");  // 父母
    EXPECT_EQ(std::string(card + 180, 20), std::string(18, '-') + "\r\n");
    EXPECT_EQ(readFile("NAME.DTA").size(), 2u * kAncestorRecordSize);

    const std::string earnings = readFile("HADAKIN.DTA");
    ASSERT_EQ(earnings.size(), size_t(kEarningsRecordSize));
    // 15000 ten thousands are 150000 thousands, stored in the earnings file as the full amount of
    // 150000000.
    EXPECT_EQ(fieldReal(earnings.data(), earnings_record::earnings), 150000.0 * 1000.0);

    ASSERT_EQ(recordCount(kMares), 1);
    char line[55];
    ASSERT_TRUE(readPlayerRecord(kMares, 0, line));
    EXPECT_EQ(fieldNumber(line, stud_line::price), 3000);
    EXPECT_EQ(fieldNumber(line, stud_line::age), 3);
    EXPECT_EQ(fieldNumber(line, stud_line::wins), 4);
    EXPECT_EQ(line[18], ',');
    char index[kIndexLineSize];
    ASSERT_TRUE(readPlayerRecord(kMaresIndex, 0, index));
    // The second number is the card number that stageStudRecord returned. A stallion's index line
    // has its number in the first place and 00999 in the second.
    EXPECT_EQ(std::string(index + 19, 11), "00999 00002");
}

TEST_F(StudRecordTest, TheEarningsTablesStopAtTheirCaps) {
    stablefix::Horse h = horse('1', 20000);
    // The game directory is kept between the two rounds, so the second stallion is added after the
    // first. From 432 records the table grows by one to its capacity; from 433 it stays as it is,
    // though the rest of the action must still succeed.
    for (int records : {432, 433}) {
        SCOPED_TRACE(records);
        writeFile("TANEKIN.DTA", std::string(size_t(records) * kEarningsRecordSize, ' '));
        OrderedAction action;
        const std::string record = stablefix::horseRecord(h);
        stageStudRecord(action, record.data());
        ASSERT_TRUE(runOrderedAction(action));
        EXPECT_EQ(readFile("TANEKIN.DTA").size(), size_t(kSireEarningsCapacity) * kEarningsRecordSize);
    }
    // The stallion's line: the aptitude's letter in the middle of its column.
    ASSERT_EQ(recordCount(kStallions), 2);
    char index[kIndexLineSize];
    ASSERT_TRUE(readPlayerRecord(kStallionsIndex, 1, index));
    EXPECT_EQ(std::string(index + 19, 11), "00001 00999");
}

TEST_F(StudRecordTest, TheOnlyHorseLeavesNoFilesAndTheFirstOfTwoLeavesTheCommas) {
    const std::string a = stablefix::racehorseLine(sj("イチバンボシ"), true);
    const std::string b = stablefix::racehorseLine(sj("ニバンボシ"), false);
    char dates[57];
    blankTrainingDates(dates);
    writeFile("USERHORS.DTA", headerBytes(kTrainingHorses) + a + b);
    writeFile("USERHORS.IDX",
              fixture::indexLine(sj("イチバンボシ"), 1, 2) + fixture::indexLine(sj("ニバンボシ"), 3, 4));
    // Two horses stand in the other two files against one line of dates. The length 57 is passed
    // explicitly, so the buffer needs no terminating zero.
    writeFile("USERHORS.URA", headerBytes(kTrainingDates) + std::string(dates, 57));  // one line short

    OrderedAction first;
    // Removing position 0 moves the second horse up to position 0 in the horse file, and the three
    // files must then agree on one record each, including the dates file that began one line
    // short.
    stageTrainingHorseRemoval(first, 0);
    ASSERT_TRUE(runOrderedAction(first));
    char line[69];
    ASSERT_EQ(recordCount(kTrainingHorses), 1);
    ASSERT_TRUE(readPlayerRecord(kTrainingHorses, 0, line));
    EXPECT_EQ(fieldText(line, racehorse_line::name), sj("ニバンボシ"));
    EXPECT_EQ(line[39], ',');
    EXPECT_EQ(line[56], ',');
    EXPECT_EQ(recordCount(kTrainingIndex), 1);
    EXPECT_EQ(recordCount(kTrainingDates), 1);

    OrderedAction last;
    stageTrainingHorseRemoval(last, 0);
    ASSERT_TRUE(runOrderedAction(last));
    // Once the last horse is gone the files themselves are deleted, not left behind with just a
    // header.
    for (const char* name : {"USERHORS.DTA", "USERHORS.IDX", "USERHORS.URA"}) EXPECT_FALSE(exists(name)) << name;
}

}  // namespace
