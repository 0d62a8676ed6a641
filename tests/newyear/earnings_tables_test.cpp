// The earnings tables of sires and dams: one scan of the register, exact
// names in the order they first occur, the caps, and the files left alone
// when there is no register to sum.
#include "records/earnings_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "records/horse_register.h"
#include "tests/records/game_dir.h"
#include "tests/stable/stable_fixture.h"

namespace {

using stablefix::sj;

// Builds one register record from the stable fixture's horse, changing just the pedigree names,
// the prize and the owner. The prize counts thousands of yen, so 1500 here comes back from the
// tables as 1,500,000.
std::string offspring(const std::string& sire, const std::string& dam, long countedPrize) {
    stablefix::Horse h;
    h.pedigree[0] = sire;
    h.pedigree[1] = dam;
    h.countedPrize = countedPrize;
    std::string r = stablefix::horseRecord(h);
    setText(r.data(), horse_record::owner, "0123");
    return r;
}

// Reads record k in place with no bounds check, so the table must hold at least k + 1 records.
double yenOf(const std::string& table, int k) {
    return fieldReal(table.data() + k * kEarningsRecordSize, earnings_record::earnings);
}
// Returns the full 18 bytes with their padding, so a shorter name has to be padded or the result
// cut before comparing.
std::string nameOf(const std::string& table, int k) { return table.substr(size_t(k) * kEarningsRecordSize, 18); }

class EarningsTablesTest : public GameDirTest {};

TEST_F(EarningsTablesTest, OffspringSumByExactNameInTheOrderTheyFirstOccur) {
    const std::string a = sj("チチウマ"), b = sj("ブラックタイド"), bLarge = sj("ブラツクタイド");
    // The second record is blank and must add no entry to either table. The last horse here has
    // another sire but shares the dam ハハB, so the two tables group the same horses differently.
    std::string reg = offspring(a, sj("ハハA"), 1500) + std::string(kHorseRecordSize, ' ') +
                      offspring(b, sj("ハハB"), 7) + offspring(a, sj("ハハA"), 500) + offspring(bLarge, sj("ハハB"), 1);
    // 49 records to a chunk: a sire's offspring in two chunks still meet.
    for (int i = 0; i < 60; ++i) reg += offspring(b, sj("ハハC"), 1);
    // The register now holds 5 + 60 = 65 records, which takes the second sire's offspring past the
    // first chunk.
    writeFile(kHorseRegisterFile, reg);
    ASSERT_TRUE(rebuildEarningsTables());

    const std::string sires = readFile(kSireEarningsFile), dams = readFile(kDamEarningsFile);
    ASSERT_EQ(sires.size(), 3u * kEarningsRecordSize);
    // The expected name is cut from the sire field of a record, at byte 129, so its padding is
    // compared too.
    EXPECT_EQ(nameOf(sires, 0), offspring(a, "", 0).substr(129, 18));
    EXPECT_EQ(yenOf(sires, 0), 2000000.0);  // 0001500 + 0000500
    // 7 from the first chunk's early record and 60 single thousands from the loop.
    EXPECT_EQ(yenOf(sires, 1), 67000.0);
    // A name written with large kana is another sire: names match byte for byte.
    EXPECT_EQ(nameOf(sires, 2).substr(0, bLarge.size()), bLarge);
    EXPECT_EQ(yenOf(sires, 2), 1000.0);
    ASSERT_EQ(dams.size(), 3u * kEarningsRecordSize);
    EXPECT_EQ(yenOf(dams, 0), 2000000.0);
    // 7 + 1, from offspring of two different sires.
    EXPECT_EQ(yenOf(dams, 1), 8000.0);
    EXPECT_EQ(yenOf(dams, 2), 60000.0);
}

TEST_F(EarningsTablesTest, ANameBeyondAFullTableIsLeftOut) {
    EarningsTables t;
    // The bound is one past the capacity, so the last pass offers a name to a table already full.
    for (int k = 0; k < kSireEarningsCapacity + 1; ++k)
        t.addHorse(offspring(sj("シ") + std::to_string(k), sj("ハハ"), 1).data());
    // The refused name comes again and must still find no place.
    t.addHorse(offspring(sj("シ") + std::to_string(kSireEarningsCapacity), sj("ハハ"), 1).data());
    // The first sire's second horse: 1,000 + 1,000 yen, though the table is full.
    t.addHorse(offspring(sj("シ0"), sj("ハハ"), 1).data());
    EXPECT_EQ(t.sireCount(), kSireEarningsCapacity);
    EXPECT_EQ(t.sireBytes().size(), size_t(kSireEarningsCapacity) * kEarningsRecordSize);
    EXPECT_EQ(yenOf(t.sireBytes(), 0), 2000.0);  // a recorded sire still adds up
    EXPECT_EQ(t.damCount(), 1);

    EarningsTables d;
    for (int k = 0; k < kDamEarningsCapacity + 2; ++k)
        d.addHorse(offspring(sj("チチ"), sj("ハ") + std::to_string(k), 1).data());
    EXPECT_EQ(d.damCount(), kDamEarningsCapacity);
}

TEST_F(EarningsTablesTest, EmptyRegisterGivesEmptyTablesAndNoRegisterLeavesThem) {
    writeFile(kSireEarningsFile, "last year's sires");
    writeFile(kDamEarningsFile, "last year's dams");
    EXPECT_FALSE(rebuildEarningsTables());
    EXPECT_EQ(readFile(kSireEarningsFile), "last year's sires");
    EXPECT_EQ(readFile(kDamEarningsFile), "last year's dams");

    // Three blank records: the register opens but has nothing to sum, which counts as success and
    // replaces both old files with empty ones.
    writeFile(kHorseRegisterFile, std::string(size_t(kHorseRecordSize) * 3, ' '));
    EXPECT_TRUE(rebuildEarningsTables());
    EXPECT_TRUE(exists(kSireEarningsFile));
    EXPECT_EQ(readFile(kSireEarningsFile), "");
    EXPECT_EQ(readFile(kDamEarningsFile), "");
}

TEST_F(EarningsTablesTest, TheDataSetsTablesAreARebuildOfItsRegister) {
    const std::filesystem::path dataset = TURF_DATASET_DIR;
    // The copy goes to the working directory, so the rebuild writes there and not into the data
    // set.
    std::filesystem::copy_file(dataset / kHorseRegisterFile, kHorseRegisterFile);
    ASSERT_TRUE(rebuildEarningsTables());
    // Gives an empty string when the file does not open.
    auto pristine = [&](const char* name) {
        FILE* f = std::fopen((dataset / name).c_str(), "rb");
        std::string bytes;
        if (!f) return bytes;
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
        std::fclose(f);
        return bytes;
    };
    const std::string sires = pristine(kSireEarningsFile), dams = pristine(kDamEarningsFile);
    // Without this, a missing data set table could pass as equal to an empty rebuild.
    ASSERT_FALSE(sires.empty());
    EXPECT_EQ(readFile(kSireEarningsFile), sires);
    EXPECT_EQ(readFile(kDamEarningsFile), dams);
}

}  // namespace
