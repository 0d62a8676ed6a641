/*
 * Checks the per-course race files and the labels printed from their codes. The file tests build
 * records with setNumber and setText, send them through the read and write calls, and compare both
 * the bytes on disk and the buffers read back. The course number picks the file name, and
 * raceIndex turns meeting, day and race into a record position, so an error in either would put a
 * result in another race's place. Reads that fail are expected to clear the caller's buffer. The
 * label tests need no files and mostly compare Shift-JIS text of fixed width.
 */
#include "records/race_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/console.h"
#include "records/race_codes.h"
#include "tests/records/game_dir.h"
#include "tests/records/layout_checks.h"

namespace {
// The names and labels under test are Shift-JIS, so expected text written here as UTF-8 has to be
// converted before it is compared.
std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }
// Courses count from 0 in these calls: 0 is 札幌, 4 is 東京 and 9 is KOKURA, while 10 has no name and
// gives four blanks.
constexpr int kTokyo = 4;
}  // namespace

TEST(RaceFiles, EveryLayoutIsSound) {
    const RecordLayout* layouts[] = {&race_list_line::layout, &race_card::layout,      &runner_entry::layout,
                                     &race_result::layout,    &finisher_block::layout, &digest_block::layout,
                                     &quinella_line::layout,  &graded_race::layout};
    for (const RecordLayout* l : layouts) expectSoundLayout(*l);
}

TEST(RaceFiles, RaceIdentityAndFileNames) {
    EXPECT_EQ(raceIndex(1, 1, 1), 0);
    // Twelve races make a day and eight days a meeting: (5 - 1) * 96 + (8 - 1) * 12 + (12 - 1) =
    // 479. With 829-byte records, that race starts at byte 397091.
    EXPECT_EQ(raceIndex(5, 8, 12), 479);
    EXPECT_EQ(479 * kResultRecordSize, 397091);
    EXPECT_EQ(courseFileName(kTokyo, "dnm"), "TOKYO.dnm");
    EXPECT_EQ(courseFileName(9, "ssk"), "KOKURA.ssk");
    EXPECT_EQ(std::string(courseName(kTokyo)), sj("東京"));
    EXPECT_EQ(std::string(courseName(10)), "    ");
    // Month, day and race number are each padded with a blank to two places, so both keys come out
    // the same length.
    EXPECT_EQ(bookingKey(kTokyo, 7, 4, 11), sj(" 7月 4日11Ｒ東京"));
    EXPECT_EQ(bookingKey(0, 12, 25, 1), sj("12月25日 1Ｒ札幌"));
}

using RaceFileDir = GameDirTest;

TEST_F(RaceFileDir, ResultRecordIsWrittenInPlaceAtItsOffset) {
    int index = raceIndex(5, 8, 12);
    std::string record(kResultRecordSize, '\0');
    setNumber(record.data(), race_result::meetingNo, 5);
    setNumber(record.data(), race_result::meetingDay, 8);
    setNumber(record.data(), race_result::raceNo, 12);
    ASSERT_TRUE(writeResultRecord(kTokyo, index, record.data()));  // created when absent
    std::string file = readFile("TOKYO.ssk");
    ASSERT_EQ(file.size(), 397091u + kResultRecordSize);
    // The low byte of meetingNo lies 2 bytes into the record, which shows that the record really
    // starts at 479 * 829.
    EXPECT_EQ(file[397091 + 2], 5);

    // An earlier record written later leaves the file's length alone.
    ASSERT_TRUE(writeResultRecord(kTokyo, 0, record.data()));
    EXPECT_EQ(readFile("TOKYO.ssk").size(), file.size());

    std::string back(kResultRecordSize, 'x');
    ASSERT_TRUE(readResultRecord(kTokyo, index, back.data()));
    EXPECT_TRUE(resultIdentityMatches(back.data(), 5, 8, 12));
    EXPECT_FALSE(resultIdentityMatches(back.data(), 5, 8, 11));
    // Record 480 would start at 397920, exactly where the file ends. The buffer still holds race
    // 12 from the read above, so clearing it keeps the old result from being taken for this one.
    EXPECT_FALSE(readResultRecord(kTokyo, index + 1, back.data()));  // past the end: zeros
    EXPECT_EQ(back, std::string(kResultRecordSize, '\0'));
}

// An update reads the whole record, changes some fields and writes it all back. Bytes that no
// field setter touches must come through as they were, and so must the neighbouring record.
TEST_F(RaceFileDir, BytesCarriedUnchangedSurviveAResultUpdate) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string original(2 * kResultRecordSize, '\0');
    for (char& c : original) c = static_cast<char>(random() & 0xFF);
    writeFile("KYOTO.ssk", original);
    std::string record(kResultRecordSize, '\0');
    ASSERT_TRUE(readResultRecord(7, 1, record.data()));
    setNumber(record.data(), race_result::winner, 9);
    setNumber(record.data(), race_result::winPayout, 1230);
    setText(fieldAt(record.data(), race_result::finisher, 0), finisher_block::margin, "   ");
    ASSERT_TRUE(writeResultRecord(7, 1, record.data()));
    std::string after = readFile("KYOTO.ssk");
    ASSERT_EQ(after.size(), original.size());
    EXPECT_EQ(after.substr(0, kResultRecordSize), original.substr(0, kResultRecordSize));
    const int base = kResultRecordSize;
    for (const Field* f : {&race_result::carried17, &race_result::carried44, &race_result::carried127})
        EXPECT_EQ(after.substr(base + f->offset, f->width), original.substr(base + f->offset, f->width)) << f->name;
    // The winner's low byte sits at offset 72, so this proves that the update reached the file and
    // the checks above did not pass on an unchanged record.
    EXPECT_EQ(after[base + 72], 9);
}

// The count is the file size divided by the 2287-byte card, rounded down: 27444 gives 12, 2286
// gives 0, and 5000 gives 2 with 426 bytes left over.
TEST_F(RaceFileDir, RaceCardCountFollowsTheFileSize) {
    struct Case {
        size_t bytes;
        int races;
    } cases[] = {{0, 0}, {27444, 12}, {2287, 1}, {2286, 0}, {5000, 2}};
    for (const Case& c : cases) {
        writeFile("NIIGATA.dnm", std::string(c.bytes, '1'));
        EXPECT_EQ(racesToday(3), c.races) << c.bytes;
    }
    EXPECT_EQ(racesToday(2), 0);  // no card file: no races
    std::string card(kRaceCardSize, 'x');
    // The file is still the 5000 bytes of the last case. Card 1 ends at 4574 and fits; card 2 has
    // only 426 bytes and is refused whole.
    EXPECT_TRUE(readRaceCard(3, 1, card.data()));
    EXPECT_FALSE(readRaceCard(3, 2, card.data()));  // the cut third card
    EXPECT_EQ(card, std::string(kRaceCardSize, '\0'));
}

TEST_F(RaceFileDir, TodaysProgrammeLines) {
    // Month and day are copied as raw text rather than set as numbers, so that a case can choose
    // between blank and zero padding.
    auto line = [](int m, int d, const char* month, const char* day, int raceNo) {
        std::string l(66, ' ');
        setNumber(l.data(), race_list_line::meetingNo, m);
        setNumber(l.data(), race_list_line::meetingDay, d);
        setNumber(l.data(), race_list_line::raceNo, raceNo);
        std::memcpy(l.data() + race_list_line::month.offset, month, 2);
        std::memcpy(l.data() + race_list_line::day.offset, day, 2);
        setNumber(l.data(), race_list_line::distance, 1600);
        markRecord(l.data(), race_list_line::layout, false);
        return l;
    };
    // The header takes 63 bytes, line end included. Lines dated 7/4 appear both as " 7", " 4" and
    // as "07", "04", and the last one stands behind a line for 7/10 to show that it is not
    // reached.
    std::string file = std::string(61, 'h') + "\r\n" + line(3, 1, " 7", " 3", 1) + line(3, 2, " 7", " 4", 1) +
                       line(3, 2, "07", "04", 2) + line(3, 3, " 7", "10", 1) + line(3, 2, " 7", " 4", 3);
    writeFile("FUKUSIMA.dta", file);
    std::vector<std::string> today = todaysRaceLines(2, 7, 4);
    ASSERT_EQ(today.size(), 2u);  // reading stops at the first line after today
    EXPECT_EQ(fieldNumber(today[1].data(), race_list_line::raceNo), 2);
    // The date is month * 100 + day, so 7/4 becomes 704, and dates within a year compare in
    // calendar order.
    EXPECT_EQ(raceLineDate(today[0].data()), 704);

    // A last line without its line end still counts.
    writeFile("FUKUSIMA.dta", std::string(63, 'h') + line(3, 2, " 7", " 4", 5).substr(0, 64));
    today = todaysRaceLines(2, 7, 4);
    ASSERT_EQ(today.size(), 1u);
    EXPECT_EQ(today[0].substr(64), "\r\n");
    EXPECT_TRUE(todaysRaceLines(0, 7, 4).empty());  // no programme list
}

TEST_F(RaceFileDir, QuinellaLinesAreAcceptedByTheirRace) {
    std::string line(kQuinellaLineSize, ' ');
    markRecord(line.data(), quinella_line::layout, false);
    // The race is set through the race_card fields, which works because a quinella line keeps
    // meeting, day and race number at the same offsets. The bytes "2609" from offset 4 are meeting
    // 2, day 6, race 09.
    setNumber(line.data(), race_card::meetingNo, 2);
    setNumber(line.data(), race_card::meetingDay, 6);
    setNumber(line.data(), race_card::raceNo, 9);
    setNumber(line.data(), quinella_line::payout, 12345);
    int index = raceIndex(2, 6, 9);
    ASSERT_TRUE(writeQuinellaResult(kTokyo, index, line.data()));
    std::string back(kQuinellaLineSize, '\0');
    ASSERT_TRUE(readQuinellaResult(kTokyo, index, back.data()));
    EXPECT_EQ(back.substr(4, 4), "2609");
    EXPECT_EQ(back.substr(18, 8), "00012345");
    EXPECT_TRUE(quinellaIdentityMatches(back.data(), 2, 6, 9));
    EXPECT_FALSE(quinellaIdentityMatches(back.data(), 2, 6, 10));
    std::string digest(kDigestBlockSize, 'x');
    EXPECT_FALSE(readDigest(kTokyo, 0, digest.data()));  // no digest file
    EXPECT_EQ(digest, std::string(kDigestBlockSize, '\0'));
}

// The first label is 16 bytes even when blank. The second is either 16 bytes or empty, and whether
// it appears depends on both codes: 'X' adds one after 'I' but none after 'T'.
TEST(RaceCodes, SymbolLabels) {
    std::string g82 = glyph(kGlyphSymbol82), g84 = glyph(kGlyphSymbol84), gelding = glyph(kGlyphGelding);
    // Takes text of at most 16 bytes; the subtraction is unsigned and would wrap to a huge count
    // for anything longer.
    auto pad = [](std::string s) { return s.append(16 - s.size(), ' '); };
    struct Case {
        char first, second;
        std::string label, extra;
    } cases[] = {
        {'I', 'X', pad(g82 + sj("  関西配付馬")), pad(sj("見習騎手"))},
        {'T', 'G', pad(sj("牡・") + gelding + " " + g84), ""},
        {'A', 'G', pad(""), ""},
        {'T', 'X', pad(sj("牡・") + gelding), ""},  // past 'S': no second label
        {'S', 'Z', pad(glyph(kGlyphSymbol7E) + sj(" 牡")), pad(sj("見習騎手  牡・牝"))},
        {' ', 'W', pad(""), pad(sj("牡・") + gelding)},
        {'z', ' ', pad(""), ""},
    };
    for (const Case& c : cases) {
        SymbolLabels l = symbolLabels(c.first, c.second);
        EXPECT_EQ(l.first, c.label) << c.first << c.second;
        EXPECT_EQ(l.second, c.extra) << c.first << c.second;
    }
}

TEST(RaceCodes, MarginsClassesAndOtherLabels) {
    EXPECT_EQ(marginIndex("Z  "), 20);
    EXPECT_EQ(marginLabel("Z  "), sj("10馬身"));
    // A margin code is whole lengths, numerator and denominator: " 12" is a half and "114" is one
    // and a quarter. Labels fill 6 bytes, so an unknown code gives 6 blanks.
    EXPECT_EQ(marginLabel(" 12"), glyph(kGlyphHalf) + sj("馬身"));
    EXPECT_EQ(marginLabel("114"), sj("１") + glyph(kGlyphQuarter) + "  ");
    EXPECT_EQ(marginLabel("QQQ"), "      ");
    EXPECT_EQ(marginIndex("   "), -1);
    // Each code in the table must lead back to its own index, which would fail if two entries
    // shared a code.
    for (int i = 0; i < kMargins; ++i) EXPECT_EQ(marginIndex(marginCode(i)), i);

    EXPECT_EQ(classLabel(5), " 500" + glyph(kGlyphMoneyClass));
    EXPECT_EQ(classLabel(999), sj("ｵｰﾌﾟﾝ "));
    EXPECT_EQ(classLabel(555), "      ");
    EXPECT_EQ(gradeLabel('A'), sj("Ｇ") + glyph(kGlyphGrade1));
    EXPECT_EQ(gradeLabel(' '), "    ");
    EXPECT_TRUE(gradedRace('D'));
    EXPECT_FALSE(gradedRace('E'));
    // Codes without a label must still fill their column, so the widths are checked over the whole
    // range, gaps such as 30 included.
    for (int code = 0; code < 70; ++code) {
        EXPECT_EQ(trackLabel(code).size(), 10u) << code;
        EXPECT_EQ(raceTypeLabel(code).size(), 18u) << code;
    }
    EXPECT_EQ(trackLabel(30), std::string(10, ' '));
    EXPECT_EQ(trackLabel(52), sj("芝→ダート"));
    EXPECT_TRUE(jumpRaceType(18));
    EXPECT_TRUE(dirtTrack(27));
    EXPECT_FALSE(dirtTrack(51));
    EXPECT_EQ(weekdayLabel(3), sj("祝"));
    // The codes do not follow the order of the days: 6 gives 1, 0 gives 2 and 5 gives 8.
    EXPECT_EQ(weekdayCode(6), 1);
    EXPECT_EQ(weekdayCode(0), 2);
    EXPECT_EQ(weekdayCode(5), 8);
    EXPECT_EQ(weatherLabel(3), sj("小雨"));
    EXPECT_EQ(goingLabel(4), "    ");
}

TEST_F(RaceFileDir, GradedRaceWinsFillTheList) {
    std::string list(kGradedRaceHeaderLength, 'h');
    for (int i = 0; i < kGradedRaces; ++i) {
        std::string entry(graded_race::layout.length, ' ');
        setText(entry.data(), graded_race::raceName, "RACE" + std::to_string(i));
        // Races 5 and 9 start without a winner, so the list is complete only after both have been
        // recorded.
        if (i != 5 && i != 9) setText(entry.data(), graded_race::winner, "OLD");
        list += entry;
    }
    writeFile("G1.LST", list);
    std::string horse(18, ' ');
    horse.replace(0, 3, "NEW");
    std::string race9 = "RACE9" + std::string(19, ' ');
    // The result is 0 while some race still lacks a winner, 1 once the list is full, and -1 when
    // no entry has that name.
    EXPECT_EQ(recordGradedWin(race9.c_str(), horse.c_str()), 0);
    // Entries are 66 bytes apart and the first winner field is at 99, so RACE9's is at 99 + 594 =
    // 693.
    EXPECT_EQ(readFile("G1.LST").substr(99 + 66 * 9, 3), "NEW");
    EXPECT_EQ(recordGradedWin(("RACE5" + std::string(19, ' ')).c_str(), horse.c_str()), 1);
    EXPECT_EQ(recordGradedWin(("RACE77" + std::string(18, ' ')).c_str(), horse.c_str()), -1);
}

// The start-up check for the clear by graded races.
TEST(RaceFiles, AllGradedRacesWonNeedsSixteenWinners) {
    std::string full(kGradedRaceHeaderLength, 'h');
    for (int i = 0; i < kGradedRaces; ++i) {
        std::string entry(graded_race::layout.length, ' ');
        setText(entry.data(), graded_race::raceName, "RACE" + std::to_string(i));
        setText(entry.data(), graded_race::winner, "WINNER" + std::to_string(i));
        full += entry;
    }
    std::string lastNotWon = full;
    // Blanks the winner of the last entry only, which a check that stopped one race early would
    // miss.
    lastNotWon.replace(full.size() - graded_race::layout.length + graded_race::winner.offset, graded_race::winner.width,
                       std::string(graded_race::winner.width, ' '));
    const struct {
        const char* name;
        std::string list;
        bool won;
    } cases[] = {
        {"full", full, true},
        {"full with a line end after it", full + "\r\n", true},
        {"the last race not won", lastNotWon, false},
        {"short by one byte", full.substr(0, full.size() - 1), false},
        {"empty (no file)", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(allGradedRacesWon(c.list), c.won) << c.name;
}

TEST_F(RaceFileDir, DigestDayIsOneRunOfTwelveBlocks) {
    EXPECT_EQ(digestDayOffset(5, 8), static_cast<long>(raceIndex(5, 8, 1)) * kDigestBlockSize);
    std::string day(kDigestDaySize, 'd');
    ASSERT_TRUE(writeDigestDay(kTokyo, 1, 2, day.data()));
    std::string block(kDigestBlockSize, '\0');
    // Race 12 of day 2 has index 23, the last block of the run just written. Reading it through
    // the single-race path shows that both paths agree on the offset, and the file ends there, two
    // days long.
    ASSERT_TRUE(readDigest(kTokyo, raceIndex(1, 2, 12), block.data()));
    EXPECT_EQ(block, std::string(kDigestBlockSize, 'd'));
    EXPECT_EQ(readFile("TOKYO.gnr").size(), static_cast<size_t>(2 * kDigestDaySize));
}
