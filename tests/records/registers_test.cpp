/*
 * Checks the horse and person registers: the arithmetic that picks a results row or counter, and
 * the lookups over the data, index and table files. Index files lead from a serial or number to
 * byte offsets in the data file, while the shorter table entries carry no offset. Each start of a
 * horse is counted in three groups of rows, yet career totals draw on one group only. The horse
 * index is held in memory between lookups, so its tests also check that it is read again after the
 * file changes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/horse_register.h"
#include "records/person_register.h"
#include "records/record_file.h"
#include "tests/records/game_dir.h"

namespace {

std::string horse(long serial, const std::string& name) {
    // Filling with '0' makes the results counters read as zero, so the horse starts out as never
    // raced.
    std::string r(kHorseRecordSize, '0');
    setNumber(r.data(), horse_record::serial, serial);
    setText(r.data(), horse_record::name, name);
    return r;
}

// Builds entries for both the index and the table, whose serial and name sit at the same offsets.
// Only the longer index entry has room for an offset, hence the test on the length.
std::string entry(const RecordLayout& layout, long serial, const std::string& name, long offset) {
    std::string e(layout.length, ' ');
    setNumber(e.data(), horse_index::serial, serial);
    setText(e.data(), horse_index::name, name);
    if (layout.length > 22) setNumber(e.data(), horse_index::offset, offset);
    return e;
}

}  // namespace

TEST(HorseRegister, AgeWrapsAfterYear99) {
    struct Case {
        int born, year, age;
    } cases[] = {{99, 1, 3}, {0, 0, 1}, {97, 99, 3}, {95, 5, 11}, {10, 12, 3}};
    for (const Case& c : cases) EXPECT_EQ(horseAge(c.born, c.year), c.age) << c.born << " " << c.year;
}

TEST(HorseRegister, ResultsTableCategories) {
    struct Case {
        int track, going, distance;
        // Rows 0 to 4 are for the surface, 5 to 8 for the going and 9 to 11 for the distance.
        // Distance limits belong to the lower row: 1600 is in row 9 and 1601 in row 10, 2200 in
        // row 10 and 2201 in row 11.
        ResultsRows rows;
    } cases[] = {
        {11, 0, 1600, {1, 5, 9}},  {16, 3, 1601, {1, 8, 10}}, {17, 1, 2200, {0, 6, 10}},
        {24, 2, 2201, {2, 7, 11}}, {23, 0, 1000, {3, 5, 9}},  {28, 0, 1200, {2, 5, 9}},
        {51, 0, 3000, {4, 5, 11}}, {59, 0, 3000, {4, 5, 11}}, {60, 0, 3000, {0, 5, 11}},
    };
    for (const Case& c : cases) {
        ResultsRows r = resultsRows(c.track, c.going, c.distance);
        EXPECT_EQ(r.surface, c.rows.surface) << c.track;
        EXPECT_EQ(r.going, c.rows.going) << c.going;
        EXPECT_EQ(r.distance, c.rows.distance) << c.distance;
    }
    struct Place {
        const char* place;
        int column;
    } places[] = {{"01", 0}, {"02", 1}, {"03", 2}, {"04", 3}, {"16", 3}, {"KO", 3}, {"00", 3}};
    // Places 1 to 3 have a column each; anything else, including "KO" and "00", goes to column 3.
    for (const Place& p : places) EXPECT_EQ(resultsColumn(p.place), p.column) << p.place;
}

TEST(HorseRegister, AFallCountsAsOtherInAllThreeGroups) {
    std::string r = horse(1, "A");
    EXPECT_TRUE(neverRaced(r.data()));
    countResult(r.data(), 24, 1, 1800, "KO");
    // Track 24, going 1 and 1800 select rows 2, 6 and 10. A row is four counters of three digits,
    // so a lone 1 in the last is "000000000001".
    for (int row : {2, 6, 10}) {
        const char* counters = fieldAt(r.data(), horse_record::results, row);
        EXPECT_EQ(std::string(counters, 12), "000000000001") << row;
    }
    CareerRecord c = careerRecord(r.data());
    // The result stands in three rows but is one start, because the career adds up only the
    // distance rows 9 to 11.
    EXPECT_EQ(c.starts, 1);
    EXPECT_EQ(c.firsts + c.seconds + c.thirds, 0);
    EXPECT_FALSE(neverRaced(r.data()));
}

TEST(HorseRegister, CountersStopAt999AndSurfaceRowsDoNotMakeACareer) {
    std::string r = horse(1, "A");
    // A counter has three digits, and 1000 would be stored as "000", so it has to stay at 999. The
    // surface counter in row 1 is below the limit and still goes up, from 5 to 6.
    setNumber(fieldAt(r.data(), horse_record::results, 9), results_row::counter, 999, 0);
    setNumber(fieldAt(r.data(), horse_record::results, 1), results_row::counter, 5, 0);
    countResult(r.data(), 11, 0, 1200, "01");
    EXPECT_EQ(fieldNumber(fieldAt(r.data(), horse_record::results, 9), results_row::counter, 0), 999);
    EXPECT_EQ(fieldNumber(fieldAt(r.data(), horse_record::results, 1), results_row::counter, 0), 6);
    std::string fresh = horse(2, "B");
    setNumber(fieldAt(fresh.data(), horse_record::results, 3), results_row::counter, 4, 1);
    EXPECT_TRUE(neverRaced(fresh.data()));  // rows 0 to 8 do not count
}

TEST(HorseRegister, PedigreeSlotFiveSharesItsTailWithTheLastRaceDate) {
    std::string r = horse(1, "A");
    // The name goes in first and the date is then written over the tail of the same slot. Reading
    // slot 5 must give blanks there and not the "03" that now stands at 283.
    setPedigreeSlotName(r.data(), 5, "ANCESTOR5");
    setNumber(r.data(), horse_record::lastRaceYear, 3);
    EXPECT_EQ(std::string(pedigreeSlotName(r.data(), 5)), "ANCESTOR5         ");
    EXPECT_EQ(r.substr(283, 2), "03");
    EXPECT_EQ(fieldText(r.data(), horse_record::pedigree5Name), "ANCESTOR5");
}

using HorseFiles = GameDirTest;

// The index held for the run follows the game's own changes of the file,
// whether they make it longer or only change an entry in place, and is not
// read again while the file stays as it is.
TEST_F(HorseFiles, TheIndexHeldForTheRunFollowsTheGamesOwnWrites) {
    writeFile("KYOSOBA.NAM", entry(horse_index::layout, 10, "TEN", 0) + entry(horse_index::layout, 20, "TWENTY", 1334));
    // The counter runs on for the whole process, so only the difference counts. One serial lookup
    // and five name lookups together may read the file once.
    const uint64_t reads = horseIndexReads();
    EXPECT_EQ(findHorseBySerial(20), (std::vector<int32_t>{1334}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(horseIndexMap().offsetOfName("TEN               "), 0);
    EXPECT_EQ(horseIndexReads() - reads, 1u);
    // Writes through the game's own update calls, not the fixture's writeFile, since those are the
    // changes the held index has to notice.
    const auto write = [](long at, const std::string& bytes) {
        FILE* f = openFileForUpdate("KYOSOBA.NAM");
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(writeBytesAt(f, at, bytes.data(), bytes.size()));
        std::fclose(f);
    };
    // Entries are 28 bytes, so 56 is the place for a third one and the file grows.
    write(56, entry(horse_index::layout, 30, "THIRTY", 2668));  // a new horse's entry
    EXPECT_EQ(findHorseBySerial(30), (std::vector<int32_t>{2668}));
    // The file size does not change here, so comparing sizes alone would leave serial 10 in the
    // held index.
    write(0, entry(horse_index::layout, 40, "TEN", 0));  // the same size, another serial
    EXPECT_TRUE(findHorseBySerial(10).empty());
    EXPECT_EQ(findHorseBySerial(40), (std::vector<int32_t>{0}));
    EXPECT_EQ(horseIndexMap().offsetOfName("THIRTY            "), 2668);
    EXPECT_EQ(horseIndexMap().offsetOfName("NOBODY            "), -1);
}

TEST_F(HorseFiles, FindByNameSerialAndTable) {
    std::string dta;
    for (int i = 0; i < 60; ++i) dta += horse(1000 + i, "HORSE" + std::to_string(i));  // two chunks
    writeFile("KYOSOBA.DTA", dta);
    // Serial 1055 is listed twice, and both offsets must come back in file order. The trailing
    // "junk" is shorter than an entry and must be ignored.
    writeFile("KYOSOBA.NAM", entry(horse_index::layout, 1055, "HORSE55", 55 * kHorseRecordSize) +
                                 entry(horse_index::layout, 77, "OLD", 4) +
                                 entry(horse_index::layout, 1055, "HORSE55", 99) + "junk");
    writeFile("KYOSOBA.TBL",
              entry(horse_table::layout, 1003, "HORSE3", 0) + entry(horse_table::layout, 1055, "HORSE55", 0));
    // The whole name has to match: HORSE5 comes earlier in the file and must not be taken for
    // HORSE55.
    EXPECT_EQ(findHorseByName("HORSE55"), 55);
    EXPECT_EQ(findHorseByName("HORSE5"), 5);
    EXPECT_EQ(findHorseByName("NOBODY"), -1);
    EXPECT_EQ(findHorseBySerial(1055), (std::vector<int32_t>{55 * kHorseRecordSize, 99}));
    EXPECT_TRUE(findHorseBySerial(5).empty());
    // Names come back in the order asked, not in file order, padded to 18 characters, with an
    // empty string for a serial that is not found.
    std::vector<std::string> names = horseNamesBySerial({1055, 1, 1003});
    EXPECT_EQ(names[0], "HORSE55           ");
    EXPECT_EQ(names[1], "");
    EXPECT_EQ(names[2], "HORSE3            ");
    int visited = forEachHorse([](const char*, int) { return true; });
    EXPECT_EQ(visited, 60);
}

TEST_F(HorseFiles, NewPlayerHorseSlot) {
    std::string dta;
    for (int i = 0; i < 460; ++i) dta += horse(i, "H");
    writeFile("KYOSOBA.DTA", dta);
    // With 460 records the next slot is the one just past the end of the file. With 477 records,
    // all in use, there is none left.
    EXPECT_EQ(freePlayerSlot(), 460);
    for (int i = 460; i < 477; ++i) dta += horse(i, "H");
    writeFile("KYOSOBA.DTA", dta);
    EXPECT_EQ(freePlayerSlot(), -1);
    // A blank first byte marks a record as free. Record 470 is blanked before 465 to show that the
    // lowest free slot is chosen.
    dta[470 * kHorseRecordSize] = ' ';
    dta[465 * kHorseRecordSize] = ' ';
    writeFile("KYOSOBA.DTA", dta);
    EXPECT_EQ(freePlayerSlot(), 465);
}

TEST(PersonRegister, TablesOfResults) {
    EXPECT_EQ(courseTableRow(1, true), 0);  // a jump race at course 1 or 2 counts in its single row
    EXPECT_EQ(courseTableRow(2, false), 1);
    EXPECT_EQ(courseTableRow(3, false), 2);
    EXPECT_EQ(courseTableRow(3, true), 3);
    // Courses count from 1 here. The first two have one row each and later ones two, the second
    // for jump races: course 10 gives 2 + (10 - 3) * 2 + 1 = 17.
    EXPECT_EQ(courseTableRow(10, true), 17);
    EXPECT_EQ(distanceTableRow(1600, false), 0);
    // Each distance group has two rows and the flag picks the second, so 2200 in group 1 gives 1 *
    // 2 + 1 = 3.
    EXPECT_EQ(distanceTableRow(2200, true), 3);
    EXPECT_EQ(distanceTableRow(2400, true), 5);
    // Places 1 to 5 use counters 0 to 4, and everything else, 0 included, shares counter 5.
    for (int place : {6, 10, 0, 99}) EXPECT_EQ(placeCounter(place), 5) << place;
    EXPECT_EQ(placeCounter(5), 4);
}

using PersonFiles = GameDirTest;

TEST_F(PersonFiles, LookupsByNumber) {
    auto nam = [](int number, const char* name, int offset) {
        std::string e(person_index::layout.length, ' ');
        setNumber(e.data(), person_index::number, number);
        setText(e.data(), person_index::name, name);
        setNumber(e.data(), person_index::offset, offset);
        return e;
    };
    writeFile("KISHU.NAM", nam(12, "TWELVE", 1299) + nam(300, "THREE", 2598) + nam(12, "TWELVE", 5196));
    // A table entry is the first 18 bytes of an index entry, number and name without the offset.
    writeFile("KISHU.TBL", nam(12, "TWELVE", 0).substr(0, 18) + nam(300, "THREE", 0).substr(0, 18));
    EXPECT_EQ(findPersonOffsets(kJockeyIndexFile, 12), (std::vector<int32_t>{1299, 5196}));
    EXPECT_EQ(personName(kJockeyTableFile, 300), "THREE           ");
    EXPECT_EQ(personName(kJockeyTableFile, 4), "");
    std::string dta;
    for (int i = 0; i < 51; ++i) dta += std::string(kJockeyRecordSize, static_cast<char>('A' + i % 26));
    writeFile("KISHU.DTA", dta);
    std::string seen;
    EXPECT_EQ(forEachJockey([&](const char* r, int) {
                  seen += r[0];
                  return true;
              }),
              51);
    // Record i is filled with the letter i % 26, so records 49 and 50 show 'X' and 'Y', which
    // proves that the walk reached the end in order.
    EXPECT_EQ(seen.substr(49, 2), "XY");
}
