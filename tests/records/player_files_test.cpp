/*
 * Checks the fixed-length record files that hold the player's shares, mares, foals, racehorses and
 * coverings, from their layout tables down to the bytes on disk. Small builders make blank-filled
 * records through the field tables, the calls under test append, read, remove or age them, and the
 * tests then compare raw file contents and offsets. The table checks and the ageing cases work in
 * memory, while the tests on PlayerFileDir write real files. Much of the checking concerns
 * position: the separating commas belong to the first record of a file, so they must survive both
 * appends and removals.
 */
#include "records/player_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "records/offer_families.h"
#include "tests/records/game_dir.h"
#include "tests/records/layout_checks.h"

namespace {

std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }

// The age is fixed at 7 because the tests tell these records apart by name and price alone.
std::string studLine(const std::string& name, int price) {
    std::string r(stud_line::layout.length, ' ');
    markRecord(r.data(), stud_line::layout, false);
    setText(r.data(), stud_line::name, name);
    setNumber(r.data(), stud_line::age, 7);
    setText(r.data(), stud_line::ageUnit, sj("歳"));
    setNumber(r.data(), stud_line::price, price);
    return r;
}

// Age is passed as text with its unit, since the youngest age, 当歳, has no digit that a number
// field could hold.
std::string foalLine(const std::string& name, const std::string& age) {
    std::string r(foal_line::layout.length, ' ');
    markRecord(r.data(), foal_line::layout, false);
    setText(r.data(), foal_line::name, name);
    setText(r.data(), foal_line::age, age);
    return r;
}

// Offsets count from the start of the string passed in, so a caller cuts one record out of the
// file first. A Shift-JIS trail byte is never 0x2C, so Japanese text cannot add a false comma.
std::vector<int> commas(const std::string& record) {
    std::vector<int> at;
    for (size_t i = 0; i < record.size(); ++i)
        if (record[i] == ',') at.push_back(static_cast<int>(i));
    return at;
}

}  // namespace

TEST(PlayerFiles, LayoutsAndHeaderLines) {
    for (const RecordLayout* l : {&racehorse_line::layout, &foal_line::layout, &stud_line::layout,
                                  &training_dates::layout, &covering_record::layout})
        expectSoundLayout(*l);
    for (const PlayerFile* f : playerFiles())
        EXPECT_EQ(headerBytes(*f).size(), static_cast<size_t>(f->headerLength)) << f->name;
    // The offer tables repeat numbers that the layouts also hold: record lengths, the price offset
    // and the comma positions. Changing a layout without its family's entry fails here, with the
    // family named in the message.
    for (const OfferFamily& f : offerFamilies()) {
        EXPECT_EQ(headerBytes(*f.offers).size(), static_cast<size_t>(f.headerLength)) << f.family;
        EXPECT_EQ(f.offers->layout->length, f.recordLength) << f.family;
        EXPECT_EQ(f.targetFile->layout->length, f.targetRecordLength) << f.family;
        // The price is the five-character price field of the offer layout.
        const Field& price = f.offers->layout == &foal_line::layout ? foal_line::price : stud_line::price;
        EXPECT_EQ(price.offset, f.priceOffset) << f.family;
        // Collects the offsets of the target layout's boundary fields in layout order; the
        // family's list must have the same offsets in the same order.
        std::vector<int> boundaries;
        for (const FieldValue& v : layoutElements(*f.targetFile->layout))
            if (v.field->kind == FieldKind::Boundary) boundaries.push_back(v.offset);
        EXPECT_EQ(boundaries, std::vector<int>(f.targetBoundaries.begin(), f.targetBoundaries.end())) << f.family;
    }
    EXPECT_EQ(findOfferFamily("taneuma")->targetFile, &kShares);
    EXPECT_EQ(findOfferFamily("TANE"), nullptr);
    const SaleFile* sale = findSaleFile("userchld.dta");
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(sale->priceOffset, foal_line::price.offset);
    EXPECT_EQ(findSaleFile("USERHORS.DTA"), nullptr);
}

using PlayerFileDir = GameDirTest;

// Both records are built alike, so the commas in the first and their absence from the second come
// from where appendRecord puts them. The second record starts at 52 + 55 = 107.
TEST_F(PlayerFileDir, FirstPurchaseGetsTheHeaderAndTheCommas) {
    EXPECT_EQ(recordCount(kShares), 0);
    ASSERT_TRUE(appendRecord(kShares, studLine("FIRST", 300).data()));
    ASSERT_TRUE(appendRecord(kShares, studLine("SECOND", 45).data()));
    std::string file = readFile("USERSIRE.DTA");
    ASSERT_EQ(file.size(), 52u + 2 * 55u);
    EXPECT_EQ(file.substr(0, 52), headerBytes(kShares));
    EXPECT_EQ(commas(file.substr(52, 55)), (std::vector<int>{18, 25, 30, 35, 46}));
    EXPECT_TRUE(commas(file.substr(107, 55)).empty());
    EXPECT_EQ(recordCount(kShares), 2);
    char record[55];
    ASSERT_TRUE(readPlayerRecord(kShares, 1, record));
    EXPECT_EQ(fieldNumber(record, stud_line::price), 45);
    // Record numbers start at 0, and a name that merely begins with a stored one is no match.
    EXPECT_EQ(findByName(kShares, "SECOND"), 1);
    EXPECT_EQ(findByName(kShares, "SECONDS"), -1);
}

// FOAL1 is stored second, without commas, and must gain them on becoming the first record. With a
// 68-byte header and 73-byte records, FOAL2 then starts at 68 + 73 = 141.
TEST_F(PlayerFileDir, RemovingTheFirstFoalMovesTheCommas) {
    for (const char* name : {"FOAL0", "FOAL1", "FOAL2"})
        ASSERT_TRUE(appendRecord(kFoals, foalLine(name, sj("当歳")).data()));
    char removed[73];
    ASSERT_TRUE(removeRecord(kFoals, 0, removed));
    EXPECT_EQ(fieldText(removed, foal_line::name), "FOAL0");
    std::string file = readFile("USERCHLD.DTA");
    ASSERT_EQ(file.size(), 68u + 2 * 73u);
    EXPECT_EQ(file.substr(68, 5), "FOAL1");
    EXPECT_EQ(commas(file.substr(68, 73)), (std::vector<int>{18, 21, 26, 45, 64}));
    EXPECT_EQ(file.substr(141, 5), "FOAL2");
    EXPECT_TRUE(commas(file.substr(141, 73)).empty());
    // Two foals are left, numbered 0 and 1, so 2 is past the end and the removal is refused.
    EXPECT_FALSE(removeRecord(kFoals, 2));
    ASSERT_TRUE(removeRecord(kFoals, 1));
    EXPECT_EQ(readFile("USERCHLD.DTA").substr(68, 5), "FOAL1");
}

TEST_F(PlayerFileDir, RemovingTheOnlyHorseDeletesItsThreeFiles) {
    std::string line(racehorse_line::layout.length, ' ');
    markRecord(line.data(), racehorse_line::layout, false);
    std::string index(kIndexLineSize, ' ');
    markRecord(index.data(), index_line::layout, false);
    ASSERT_TRUE(appendTrainingHorse(line.data(), index.data()));
    // The caller supplies only the horse's line and its index line; the training dates record is
    // added blank alongside them, 55 spaces and a line end.
    EXPECT_EQ(readFile("USERHORS.URA"), headerBytes(kTrainingDates) + std::string(55, ' ') + "\r\n");
    EXPECT_EQ(readFile("USERHORS.IDX").size(), 32u);
    ASSERT_TRUE(removeTrainingHorse(0));
    EXPECT_FALSE(exists("USERHORS.DTA"));
    EXPECT_FALSE(exists("USERHORS.IDX"));
    EXPECT_FALSE(exists("USERHORS.URA"));
}

TEST_F(PlayerFileDir, CoveringFileStaysEmptyAndBusyMares) {
    auto covering = [](const char* mare, const char* status) {
        std::string r(covering_record::layout.length, ' ');
        markRecord(r.data(), covering_record::layout, false);
        setText(r.data(), covering_record::mareName, mare);
        setText(r.data(), covering_record::status, status);
        return r;
    };
    ASSERT_TRUE(appendRecord(kCoverings, covering("MARE1", sj("受胎").c_str()).data()));
    ASSERT_TRUE(appendRecord(kCoverings, covering("MARE2", "    ").data()));
    EXPECT_TRUE(mareBusy("MARE1"));
    EXPECT_FALSE(mareBusy("MARE2"));
    EXPECT_FALSE(mareBusy("MARE3"));
    // Number 0 is removed twice because MARE2 moves up into it after the first removal. Unlike the
    // horse files, the emptied covering file stays, with a length of zero.
    ASSERT_TRUE(removeRecord(kCoverings, 0));
    ASSERT_TRUE(removeRecord(kCoverings, 0));
    EXPECT_TRUE(exists("USERMARE.CND"));
    EXPECT_EQ(readFile("USERMARE.CND").size(), 0u);
}

TEST_F(PlayerFileDir, TornFileCountsWholeRecordsOnly) {
    // The 13 stray bytes make no whole record, so the count is 1. The next append must not land
    // after them, or every later record would be out of step: the size comes to 52 + 2 * 55, with
    // the tail gone.
    writeFile("USERMARE.DTA", headerBytes(kMares) + studLine("M", 1) + "half a record");
    EXPECT_EQ(recordCount(kMares), 1);
    ASSERT_TRUE(appendRecord(kMares, studLine("N", 2).data()));
    EXPECT_EQ(readFile("USERMARE.DTA").size(), 52u + 2 * 55u);
    // Five bytes are fewer than the header itself, which must give a count of 0 and not a negative
    // one.
    writeFile("USERMARE.DTA", "short");
    EXPECT_EQ(recordCount(kMares), 0);
}

// The field stays four bytes wide: up to 9 the digit is a two-byte character, from 10 on two ASCII
// digits take its place. Hence ９歳 becomes 10歳 at the same width, 99 stays 99 for want of a third
// digit, and a blank age stays blank.
TEST(PlayerFiles, AgeingAtTheTurnOfTheYear) {
    struct Case {
        std::string before, after;
    } cases[] = {
        {sj("当歳"), sj("２歳")},           {sj("２歳"), sj("３歳")},
        {sj("８歳"), sj("９歳")},           {sj("９歳"), "10" + sj("歳")},
        {"15" + sj("歳"), "16" + sj("歳")}, {"98" + sj("歳"), "99" + sj("歳")},
        {"99" + sj("歳"), "99" + sj("歳")}, {"    ", "    "},
    };
    for (const Case& c : cases) {
        std::string age = c.before;
        ageOneYear(age.data());
        EXPECT_EQ(age, c.after) << plat::sjisToUtf8(c.before);
    }
}

TEST_F(PlayerFileDir, AgeingRewritesEveryFoal) {
    ASSERT_TRUE(appendRecord(kFoals, foalLine("A", sj("当歳")).data()));
    ASSERT_TRUE(appendRecord(kFoals, foalLine("B", sj("９歳")).data()));
    EXPECT_EQ(ageRecords(kFoals), 2);
    std::string file = readFile("USERCHLD.DTA");
    // The age field lies 22 bytes into a foal line, so the second foal's is at 68 + 73 + 22 = 163.
    EXPECT_EQ(file.substr(68 + 22, 4), sj("２歳"));
    EXPECT_EQ(file.substr(68 + 73 + 22, 4), "10" + sj("歳"));
    EXPECT_EQ(ageRecords(kShares), 0);  // stud lines are not aged
}
