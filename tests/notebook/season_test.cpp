// The season's history file, the day's close into it, the year's figures
// from the files, and the season page with its chart as a golden picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/menu.h"
#include "notebook/season.h"
#include "notebook/season_history.h"
#include "platform/console.h"
#include "records/horse_register.h"
#include "records/pedigree.h"
#include "records/record_layout.h"
#include "tests/windows/screen_fixture.h"

namespace {

// Fixed amounts keep the later sums easy to trace: two months give a prize of 16000000 and 24600
// staked. Opening cash is the closing less 1000000, so month(95, 1, 4e6) opens at 3e6. Successive
// months therefore need not join up, one's closing with the next one's opening.
SeasonMonth month(int year, int m, double closing, int races = 0, int wins = 0, int places = 0) {
    SeasonMonth s;
    s.year = year;
    s.month = m;
    s.lastDay = 28;
    s.opening = closing - 1000000;
    s.closing = closing;
    s.prize = 8000000;
    s.staked = 12300;
    s.paid = 4500;
    s.races = races;
    s.wins = wins;
    s.places = places;
    return s;
}

// A register whose player slots hold the given records (the rest blank).
void writeRegister(const std::vector<std::string>& playerRecords) {
    // The slots before the player's must be in the file too, since a record is found by its
    // position. A given record has to be exactly kHorseRecordSize long, or the replace below would
    // shift the slots after it.
    std::string bytes(static_cast<size_t>(kFirstPlayerSlot + kPlayerSlots) * kHorseRecordSize, ' ');
    for (size_t i = 0; i < playerRecords.size(); ++i)
        bytes.replace((kFirstPlayerSlot + i) * kHorseRecordSize, kHorseRecordSize, playerRecords[i]);
    FILE* f = std::fopen(kHorseRegisterFile, "wb");
    // A failed ASSERT leaves just this helper, not the test that called it, which would go on
    // without a register.
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The place is text because a race need not end in a number: "KO" marks a fall. It must hold at
// least two characters, as playersHorse copies two without looking for an end.
struct Race {
    int year, month, day;
    const char* place;
};
std::string playersHorse(const char* name, const std::vector<Race>& races, const char* owner = "0000") {
    // Filled with the digit 0 rather than blanks, so history entries beyond the given races read
    // as year 0 and match no day or season of these tests.
    std::string r(kHorseRecordSize, '0');
    char* p = r.data();
    setText(p, horse_record::name, plat::utf8ToSjis(name));
    std::memcpy(fieldAt(p, horse_record::owner), owner, 4);
    for (size_t i = 0; i < races.size(); ++i) {
        char* e = fieldAt(p, horse_record::history, static_cast<int>(i));
        setNumber(e, race_history::year, races[i].year);
        // Month and day share one number: April 30 becomes 4 * 100 + 30 = 430.
        setNumber(e, race_history::monthDay, races[i].month * 100 + races[i].day);
        std::memcpy(fieldAt(e, race_history::place), races[i].place, 2);
    }
    return r;
}

}  // namespace

TEST(SeasonHistoryFile, ReadsBackWhatWasWrittenAcrossTheCenturysTurn) {
    // Years have two digits, so January 00 must be taken as following December 99 although 0 is
    // the smaller number. The closings also cover a debt and, with 1e10, a sum beyond 32 bits.
    std::vector<SeasonMonth> months = {month(98, 11, 5e8, 3, 1, 1), month(99, 12, -2.5e6), month(0, 1, 1e10, 9, 4, 5)};
    months[1].prize = 0;
    std::vector<SeasonMonth> back;
    ASSERT_TRUE(decodeSeasonHistory(encodeSeasonHistory(months), back));
    ASSERT_EQ(back.size(), 3u);
    // Comparing the encoded texts checks the written fields together; the lines below then pin a
    // few values, in case both directions shared the same mistake.
    EXPECT_EQ(encodeSeasonHistory(back), encodeSeasonHistory(months));
    EXPECT_EQ(back[1].closing, -2.5e6);
    EXPECT_EQ(back[2].year, 0);
    EXPECT_EQ(back[2].wins, 4);
}

TEST(SeasonHistoryFile, RefusesAnythingButWholeLinesInOrder) {
    const std::string head = "TURFHOLD SEASONS 1\n";
    // A good line holds year, month, last day, opening, closing, prize, staked, paid, races, wins
    // and places. Here 1 win and 2 places just fill the 3 races, so one more win makes the line
    // impossible.
    const std::string line = "95 04 30 100 200 0 0 0 3 1 2\n";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"another header", "TURFHOLD SEASONS 2\n" + line},
        {"a cut-off last line", head + line + "95 05 01 1"},
        {"a field missing", head + "95 04 30 100 200 0 0 0 3 1\n"},
        {"a field too many", head + "95 04 30 100 200 0 0 0 3 1 2 7\n"},
        {"month 13", head + "95 13 30 100 200 0 0 0 3 1 2\n"},
        {"day 0", head + "95 04 00 100 200 0 0 0 3 1 2\n"},
        {"more wins and places than races", head + "95 04 30 100 200 0 0 0 3 2 2\n"},
        {"wins and places that overflow a count", head + "95 01 10 0 920 0 6100 0 50 2147483647 2147483647\n"},
        {"a negative stake", head + "95 04 30 100 200 0 -5 0 3 1 2\n"},
        {"cash not a number", head + "95 04 30 abc 200 0 0 0 3 1 2\n"},
        {"the same month twice", head + line + line},
        {"a month before the last", head + line + "95 03 30 100 200 0 0 0 0 0 0\n"},
    };
    // In the overflow case 2147483647 taken twice would wrap to -2 in 32 bits and slip under the
    // 50 races, so a plain sum of wins and places is not enough of a check.
    for (const auto& c : cases) {
        // One month is put in beforehand so that a decoder which clears or partly fills the list
        // before refusing is caught.
        std::vector<SeasonMonth> months = {month(90, 1, 1)};
        EXPECT_FALSE(decodeSeasonHistory(c.text, months)) << c.what;
        EXPECT_EQ(months.size(), 1u) << c.what << ": a refused file changes nothing";
    }
    std::vector<SeasonMonth> months;
    EXPECT_TRUE(decodeSeasonHistory(head, months)) << "a history with no month yet";
}

TEST(SeasonHistoryDays, ADayCountsOnceAndAMonthOpensWithItsFirstDay) {
    std::vector<SeasonMonth> months;
    // The values run year, month, day, opening, closing, prize, staked, paid, races, wins, places.
    DayFigures d{95, 4, 29, 1000, 1500, 800, 200, 100, 2, 1, 1};
    addDay(months, d);
    d.day = 30, d.opening = 1500, d.closing = 900, d.prize = 0, d.staked = 600, d.paid = 0, d.races = 0;
    d.wins = d.places = 0;
    addDay(months, d);
    // The same day again (a day change run twice): only the closing cash.
    d.closing = 950, d.staked = 600, d.races = 3;
    // Day 30 is already the month's last day, so the new stake and races are ignored: staked stays
    // 200 + 600 = 800 and races stays 2, while closing moves from 900 to 950.
    addDay(months, d);
    ASSERT_EQ(months.size(), 1u);
    EXPECT_EQ(months[0].opening, 1000);
    EXPECT_EQ(months[0].closing, 950);
    EXPECT_EQ(months[0].staked, 800);
    EXPECT_EQ(months[0].races, 2);
    EXPECT_EQ(months[0].lastDay, 30);
    addDay(months, DayFigures{95, 5, 1, 950, 970, 0, 0, 20, 0, 0, 0});
    ASSERT_EQ(months.size(), 2u);
    EXPECT_EQ(months[1].opening, 950);
    EXPECT_EQ(months[1].paid, 20);
}

class SeasonFilesTest : public GameDirTest {};

TEST_F(SeasonFilesTest, TheDaysCloseTakesTheLedgerAndThePlayersRacesOfThatDay) {
    // On 30 April 95 the first horse won and the second fell, which makes two races and one win.
    // The entries of 29 April and of the year 94 must not count, nor the win of the horse with
    // owner 0123.
    writeRegister({playersHorse("ホクトノカゼ", {{95, 4, 30, "01"}, {95, 4, 29, "03"}, {94, 4, 30, "01"}}),
                   playersHorse("タニノヒカリ", {{95, 4, 30, "KO"}}),
                   playersHorse("ヨソノウマ", {{95, 4, 30, "01"}}, "0123")});
    GameState& g = game();
    // The game state is shared, so it is reset first; otherwise ledger amounts from another test
    // could enter the sums.
    g = GameState{};
    g.year = 95, g.month = 4, g.day = 30;
    g.money = 2000000;
    g.ledger[kLedgerOpeningCash][0] = 1500000;
    g.ledger[kLedgerPrizes][0] = 800000;
    // The tickets row has two columns with different meanings: column 1 ends up as the stake,
    // column 0 as the money paid out.
    g.ledger[kLedgerTickets][1] = 30000;
    g.ledger[kLedgerTickets][0] = 12000;
    closeDayInSeasonHistory();
    closeDayInSeasonHistory();  // done again after a crash: counted once
    std::vector<SeasonMonth> months = readSeasonHistory();
    ASSERT_EQ(months.size(), 1u);
    const SeasonMonth& m = months[0];
    EXPECT_EQ(m.opening, 1500000);
    EXPECT_EQ(m.closing, 2000000);
    EXPECT_EQ(m.prize, 800000);
    EXPECT_EQ(m.staked, 30000);
    EXPECT_EQ(m.paid, 12000);
    EXPECT_EQ(m.races, 2) << "the player's two runners of the day, not another owner's";
    EXPECT_EQ(m.wins, 1);
    EXPECT_EQ(m.places, 0) << "a fall is no place";

    // A file broken from outside is kept beside and the history starts anew.
    writeFile(kSeasonHistoryFile, "TURFHOLD SEASONS 1\n95 04 3");
    // The unreadable text must reach SEASON.BAD unchanged, and the one month read back afterwards
    // comes from this close alone.
    g.day = 31;
    closeDayInSeasonHistory();
    EXPECT_EQ(readFile("SEASON.BAD"), "TURFHOLD SEASONS 1\n95 04 3");
    EXPECT_EQ(readSeasonHistory().size(), 1u);
}

TEST_F(SeasonFilesTest, TheYearsFiguresBestHorseAndLeadingSires) {
    // Only season 95 counts. With the 94 victory the first horse would have two wins and beat the
    // second, which has one.
    writeRegister({playersHorse("ホクトノカゼ", {{95, 6, 1, "02"}, {95, 5, 1, "01"}, {94, 4, 30, "01"}}),
                   playersHorse("タニノヒカリ", {{95, 6, 2, "01"}, {95, 5, 2, "03"}, {95, 4, 2, "05"}}),
                   playersHorse("ヨソノウマ", {{95, 6, 1, "01"}, {95, 6, 8, "01"}}, "0123")});
    std::string table;
    auto sire = [&](const char* name, double yen) {
        std::string r(kEarningsRecordSize, ' ');
        setText(r.data(), earnings_record::name, plat::utf8ToSjis(name));
        // The earnings are stored as the raw eight bytes of a double, not as digits, so setNumber
        // would not do here.
        std::memcpy(r.data() + earnings_record::earnings.offset, &yen, 8);
        table += r;
    };
    sire("アイ", 5e7);
    sire("イロ", 9e8);
    sire("ハニ", 5e7);
    sire("ホヘ", 1e9);
    table += std::string(kEarningsRecordSize, ' ');
    writeFile(kSireEarningsFile, table);
    // The months of 94 and 96 on either side must stay out. Those of 95 give 2 + 3 = 5 races and 0
    // + 2 = 2 places, with February's closing as the season's.
    writeSeasonHistory({month(94, 12, 3e6), month(95, 1, 4e6, 2, 1, 0), month(95, 2, 5e6, 3, 0, 2), month(96, 1, 9e6)});

    const SeasonSummary s = summariseSeason(95, readSeasonHistory());
    EXPECT_EQ(s.monthsPlayed, 2);
    EXPECT_EQ(s.races, 5);
    EXPECT_EQ(s.wins, 1);
    EXPECT_EQ(s.places, 2);
    EXPECT_EQ(s.prize, 16000000);
    EXPECT_EQ(s.staked, 24600);
    EXPECT_EQ(s.opening, 3e6) << "the January month's opening cash";
    EXPECT_EQ(s.closing, 5e6);
    // One win each; the second and third places decide; another owner's
    // horse with two wins is not his.
    EXPECT_EQ(s.bestHorse, plat::utf8ToSjis("タニノヒカリ"));
    EXPECT_EQ(s.bestRaces, 3);
    ASSERT_EQ(s.sires.size(), 3u);
    EXPECT_EQ(s.sires[0].name, plat::utf8ToSjis("ホヘ"));
    EXPECT_EQ(s.sires[1].name, plat::utf8ToSjis("イロ"));
    EXPECT_EQ(s.sires[2].name, plat::utf8ToSjis("アイ")) << "of equal earnings the one listed first";
}

class SeasonPageTest : public ScreenTest {};

TEST_F(SeasonPageTest, ThePageAndItsChartInTheGamesColours) {
    // Three seasons: a rise, a fall below nothing and a recovery.
    std::vector<SeasonMonth> months;
    // The 31 values run from April 94 to October 96. Season 95 takes the tenth to the
    // twenty-first, from -0.3e8 up to 3.9e8, so its chart has to cross zero.
    const double cash[] = {1e8,   1.2e8, 0.9e8, 1.5e8, 2e8,   1.8e8, 1.1e8, 0.6e8, 0.2e8, -0.3e8, -0.5e8,
                           0.1e8, 0.4e8, 0.8e8, 1.3e8, 2.1e8, 2.6e8, 3.2e8, 2.9e8, 3.5e8, 3.9e8,  4.4e8,
                           4.1e8, 4.8e8, 5.2e8, 5.9e8, 6.3e8, 6.0e8, 6.8e8, 7.4e8, 7.0e8};
    int year = 94, m = 4;
    for (double c : cash) {
        months.push_back(month(year, m, c, 2, 1, 1));
        if (++m > 12) m = 1, ++year;
    }
    SeasonSummary s;
    addSeasonMonths(s, 95, months);
    // Best horse and sires are set by hand, so the picture does not depend on a register or an
    // earnings table.
    s.bestHorse = plat::utf8ToSjis("ホクトノカゼ");
    s.bestRaces = 8, s.bestWins = 3;
    s.sires = {{plat::utf8ToSjis("サンダーボルト"), 1.23456e9},
               {plat::utf8ToSjis("ミスターケイ"), 9.8e8},
               {plat::utf8ToSjis("ハヤテ"), 5e7}};
    // The whole 640 by 400 screen is painted first, because the golden picture compares what lies
    // outside the page as well.
    fillBox(0, 0, 639, 399, kFace);
    drawBackground(2, 40, 44, 599, 379);
    drawSeasonPage(40, 44, s, months);
    golden::expectScreenMatches("tests/notebook/golden/season_page.png");

    // No month yet: the chart says so instead of drawing.
    fillBox(0, 0, 639, 399, kFace);
    drawMoneyChart(40, 100, 599, 250, {}, 95);
    golden::expectScreenMatches("tests/notebook/golden/season_chart_empty.png");
}
