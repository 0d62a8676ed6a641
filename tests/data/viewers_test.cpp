// The viewers of the records, the race list and card and the results
// detail: the forms they fill, and their screens driven by scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/window_stack.h"
#include "core/work_file.h"
#include "data/field_chooser.h"
#include "data/form.h"
#include "data/list_file.h"
#include "data/person_record.h"
#include "data/race_card.h"
#include "data/racehorse_record.h"
#include "data/results_detail.h"
#include "tests/data/screen_fixture.h"
#include "tests/data/viewer_fixture.h"

using namespace vf;

namespace {

// A programme list: the 61-byte heading, then race lines; the first one
// carries the column commas.
std::string programme(const std::vector<std::string>& names, int month = 5, int day = 14) {
    // The heading is padded in Shift-JIS bytes, where a kanji takes two, so the first race line
    // starts after 61 bytes and the line end whatever the heading text holds.
    std::string heading = sj("回 日  R 月  日  レース名");
    heading.resize(61, ' ');
    std::string file = heading + "\r\n";
    for (size_t i = 0; i < names.size(); ++i) {
        char line[80];
        // Meeting 2, day 3, then the race number counted from 1, the month and the day. With the
        // default date the first line starts "2,3, 1, 5,14," and the second "2 3  2  5 14 ". Both
        // take 13 bytes, so the columns agree with or without commas.
        std::snprintf(line, sizeof line, "2%c3%c%2d%c%2d%c%2d%c", i ? ' ' : ',', i ? ' ' : ',', static_cast<int>(i + 1),
                      i ? ' ' : ',', month, i ? ' ' : ',', day, i ? ' ' : ',');
        std::string l = line;
        std::string name = names[i];
        // The name is cut or padded to 40 bytes. With the 13 bytes before it, one separator and
        // ten bytes of distance and surface, a line has 64 bytes, the width the race list test
        // counts on. A longer name could be cut inside a two-byte character.
        name.resize(40, ' ');
        l += name + (i ? " " : ",") + "2000m " + sj("芝") + "  ";
        file += l + "\r\n";
    }
    return file;
}

}  // namespace

// Adds what the viewers need to the base fixture: the form files, an open work file, through which
// the rows are read back, and a fixed game date. The tests then write small data files, call one
// fill function and compare cells by row, column and byte length.
class ViewerTest : public ScreenTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the work file is opened and
        // closed while the base's environment stands. A failed open is fatal here, and the test
        // body is then not run.
        ScreenTest::SetUp();
        copyForms();
        ASSERT_TRUE(openWorkFile("TMPFILE"));
        // The date is the default date of programme(), so a list written without arguments holds
        // today's races. The year also fixes the ages: a horse born in 92 is 4, counting the birth
        // year as one.
        game().year = 95;
        game().month = 5;
        game().day = 14;
    }
    void TearDown() override {
        closeWorkFile();
        ScreenTest::TearDown();
    }
    static std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }
};

// ---- the racehorse record ----

TEST_F(ViewerTest, HistoryPagesShowPlacesRaceNamesAndTheRaceOnEveryPage) {
    // Four entries of one horse are followed through three pages. A page repeats the entries in
    // the same order 21 rows further down, so entry 0 stands in rows 23, 44 and 65 and entry 1 one
    // row below each.
    writeFile("TOKYO.dta", programme({sj("日本ダービー")}));
    std::string r = horse(1001, sj("サクラノオー"));
    putRace(r.data(), 0, Race{.race = 1, .place = "KO", .time = 0});
    putRace(r.data(), 1, Race{.year = 85, .race = 1, .place = "33"});
    putRace(r.data(), 2, Race{.race = 1, .place = "\x82\x61", .going = 7});  // Ｂ: excluded
    // Entry 5 opens the second group of five. It lands in row 23 + 5 + 1 = 29, because the blank
    // row 28 after the first group takes one row. Entries 3 and 4 are left unset.
    putRace(r.data(), 5, Race{.race = 1, .place = "12"});
    fillRacehorseForm(r.data(), 95);

    // Page 0: the race name only outside the years 80..92.
    std::string name = sj("日本ダービー");
    name.resize(40, ' ');
    EXPECT_EQ(cell(23, 27, 40), name);
    // Entry 1 carries the year 85 and so shows no race name, although its other race data match
    // entry 0.
    EXPECT_EQ(cell(24, 27, 40), blanks(40));
    // Entries stand in groups of five with a blank row between.
    EXPECT_EQ(cell(28, 0, 74), blanks(74));
    EXPECT_EQ(cell(29, 0, 8), "95. 5.14");
    // Every page shows meeting, racecourse, day and race.
    for (int row : {23, 44, 65}) {
        EXPECT_EQ(cell(row, 9, 1), "2") << row;
        EXPECT_EQ(cell(row, 12, 4), sj("東京")) << row;
        EXPECT_EQ(cell(row, 16, 1), "3") << row;
        EXPECT_EQ(cell(row, 20, 2), " 1") << row;
    }
    // Page 1: a fall, a data-set place 30 higher, an exclusion at four bytes.
    EXPECT_EQ(cell(44, 47, 4), sj("落馬"));
    EXPECT_EQ(cell(45, 47, 4), sj("３着"));
    EXPECT_EQ(cell(46, 47, 4), sj("除外"));
    EXPECT_EQ(cell(45, 26, 6), "2,000m");
    EXPECT_EQ(cell(46, 69, 4), blanks(4)) << "going digit 7 reads as 5, which has no label";
    EXPECT_EQ(cell(44, 64, 4), sj(" 晴 "));
    // Page 2: jockey and weights.
    EXPECT_EQ(cell(65, 26, 8), sj("武田一郎"));
    EXPECT_EQ(cell(65, 43, 9), "57.0 480K");
}

// The three charts use one row for each race and turn a value into a column. The same three races
// feed all of them, so entry k is found in rows 89 + k, 110 + k and 131 + k.
TEST_F(ViewerTest, ChartsPlaceEachRaceInItsColumn) {
    std::string r = horse(1001, sj("サクラノオー"));
    putRace(r.data(), 0, Race{.place = "KO", .distance = 1000, .going = 1, .bodyWeight = 480});
    putRace(r.data(), 1, Race{.place = "02", .distance = 2400, .going = 3, .bodyWeight = 470});
    putRace(r.data(), 2, Race{.place = "\x82\x72", .distance = 3200, .going = 4, .bodyWeight = 500});  // Ｓ
    fillRacehorseForm(r.data(), 95);
    // Going: 良 32, 重 46, 不良 53; a fall shows 落.
    EXPECT_EQ(cell(89, 32, 2), sj("落"));
    // The going columns are 7 apart: digit 1 stands at 32, digit 3 at 32 + 2 * 7 = 46 and digit 4
    // at 53. The mark drawn there is the finishing place, so "02" becomes one full-width digit of
    // two bytes.
    EXPECT_EQ(cell(90, 46, 2), sj("２"));
    EXPECT_EQ(cell(91, 53, 4), sj("失格"));
    // Distance: 1000 m band 0, 2400 m band 3, over 2810 m band 5.
    EXPECT_EQ(cell(110, 30, 2), sj("落"));
    // Distance bands are 6 columns wide, starting at 30: band 3 gives 30 + 3 * 6 = 48 and band 5
    // gives 60. The going label follows at column 66, outside the bands.
    EXPECT_EQ(cell(111, 48, 2), sj("２"));
    EXPECT_EQ(cell(112, 60, 4), sj("失格"));
    EXPECT_EQ(cell(110, 66, 2), sj("良"));
    // Body weight: average (480 + 470 + 500) / 3 = 483; 480 is band -1,
    // 470 band -3, 500 band 3.
    EXPECT_EQ(cell(129, 43, 3), "483");
    // Weight bands are 5 columns apart around column 44, which is band 0. Band -1 gives 39, band
    // -3 gives 29 and band 3 gives 59. The races differ from the average of 483 by -3, -13 and 17.
    EXPECT_EQ(cell(131, 39, 2), sj("落"));
    EXPECT_EQ(cell(132, 29, 2), sj("２"));
    EXPECT_EQ(cell(133, 59, 4), sj("失格"));
    EXPECT_EQ(cell(85, 0, 12), sj("サクラノオー"));
    EXPECT_EQ(cell(85, 65, 2), " 6");
    EXPECT_EQ(cell(85, 69, 2), " 4");
}

TEST_F(ViewerTest, AHorseWithoutRacesHasBlankHistoryRowsTheFormsChartsAndNoAverage) {
    // The form is loaded once by itself and its chart rows are copied before the fill. They are
    // the reference for the comparison below, so the copy has to be taken before fillRacehorseForm
    // writes to the rows.
    loadForm("kyosoba.frm", kHorseFormWidth);
    std::map<int, std::string> form;
    const int charts[] = {89, 96, 104, 110, 118, 125, 131, 140, 146};
    for (int line : charts) form[line] = row(line);
    std::string r = horse(1001, sj("サクラノオー"));
    fillRacehorseForm(r.data(), 95);
    // History rows are blanked over their first 74 bytes, on all three pages, while chart rows
    // without a race are left alone. The two kinds of row therefore need different expectations.
    for (int line : {23, 40, 44, 65, 80}) EXPECT_EQ(row(line).substr(0, 74), blanks(74)) << line;
    // The charts' rows of empty entries stay as the form has them, its grid.
    for (int line : charts) EXPECT_EQ(row(line), form[line]) << line;
    EXPECT_NE(form[96].find(sj("│")), std::string::npos) << "the form's grid";
    // With no race there is nothing to divide by, so the average weight is three blanks and not a
    // zero. The count in row 8, in contrast, is printed as 0.
    EXPECT_EQ(cell(129, 43, 3), "   ");
    EXPECT_EQ(cell(8, 48, 3), "  0");
    // Identity: the age of this year, the stable, the pedigree as the card has it.
    EXPECT_EQ(cell(1, 48, 2), " 4");
    EXPECT_EQ(cell(1, 67, 4), sj("美浦"));
    EXPECT_EQ(cell(1, 54, 6), sj("鹿毛  "));
    EXPECT_EQ(cell(5, 55, 9), "ANCESTOR5");
}

// The cases lie on both sides of the limits. Without a start, age 4 changes its text between March
// and April, and age 5 already reads as a horse without a win. Money limits are inclusive: at age
// 3, 4,000,000 still gives 400 and one more gives the open class. Age matters too, as 9,000,001 at
// age 4 gives a higher class than 10,000,001 at age 6.
TEST(ClassText, ByAgeStartsAndMoney) {
    // This two-byte character closes the money classes. Each expected text is six bytes long, the
    // four-digit amount plus this mark or padded Japanese text, so the class column of the list
    // keeps its width.
    const std::string mark = "\xEB\xD7";
    struct Case {
        int age, wins, starts;
        long money;
        int month;
        std::string text;
    } cases[] = {
        {3, 0, 0, 0, 6, sj("新  馬")},        {4, 0, 0, 0, 3, sj("新  馬")},
        {4, 0, 0, 0, 4, sj("未出走")},        {5, 0, 0, 0, 4, sj("未勝利")},
        {3, 0, 4, 0, 4, sj("未勝利")},        {3, 1, 1, 4000000, 4, " 400" + mark},
        {3, 1, 1, 4000001, 4, sj("ｵｰﾌﾟﾝ ")},  {4, 2, 5, 9000001, 4, "1500" + mark},
        {4, 2, 5, 5000000, 4, " 500" + mark}, {6, 3, 9, 10000001, 4, " 900" + mark},
        {6, 3, 9, 30000001, 4, sj("ｵｰﾌﾟﾝ ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classText(c.age, c.wins, c.starts, c.money, c.month), c.text) << c.age << " " << c.money;
}

TEST_F(ViewerTest, ListRowsAndThePrizeSortKeepingRegisterOrder) {
    // The blank record with serial 0 sits between the second and the fourth on purpose: list rows
    // and record numbers part from there on. AAA and CCC have equal prizes, which makes the order
    // of ties visible.
    std::string a = horse(1001, "AAA", 92, 1200), b = horse(1002, "BBB", 85, 3400), gap = horse(0, " "),
                c = horse(1003, "CCC", 93, 1200);
    addCareer(b, 3, 1, 0, 12);
    writeFile("KYOSOBA.DTA", a + b + gap + c);
    ASSERT_EQ(fillRacehorseList(95, 5), 3);
    // The row is 52 bytes: the name in 19, sex, age, the career figures, the prize and the class.
    // The age is 95 - 85 + 1 = 11 and takes half-width digits, while the single-digit age below is
    // one full-width digit. The stored prize 3400 is shown as 340.
    EXPECT_EQ(row(1).substr(0, 52), "BBB                " + sj("牡") + " 11" + sj("歳") + "  3- 1- 0-12    340 " +
                                        " 500" + std::string("\xEB\xD7"));
    EXPECT_EQ(cell(0, 22, 4), sj("４歳"));
    EXPECT_EQ(racehorseListRecord(2), 3) << "the blank record is skipped, the next keeps its number";
    // The sort has to move the record numbers with the rows, or choosing a row would open another
    // horse. BBB, record 1, comes first with 3400, then AAA and CCC with 1200 each in register
    // order.
    sortRacehorseListByPrize(3);
    EXPECT_EQ(cell(0, 0, 3), "BBB");
    EXPECT_EQ(cell(1, 0, 3), "AAA");
    EXPECT_EQ(cell(2, 0, 3), "CCC");
    EXPECT_EQ(racehorseListRecord(0), 1);
}

// ---- jockeys and trainers ----

TEST_F(ViewerTest, StatRowsCapTheirCellsAndCountNoRidesAsZero) {
    // All twelve place counters, six flat and six jump, are set to 9,999, the largest value a cell
    // shows. The combined row then overflows both its cells and its sum.
    std::string j = jockey(0, sj("専属騎手"));
    for (int k = 0; k < 6; ++k) {
        setNumber(j.data(), jockey_record::careerFlatPlaces, 9999, k);
        setNumber(j.data(), jockey_record::careerJumpPlaces, 9999, k);
    }
    setNumber(j.data(), jockey_record::changeYear, 0);
    fillJockeyForm(j.data());
    // No rides this year: ratios 0.000.
    EXPECT_EQ(cell(12, 56, 5), "0.000");
    EXPECT_EQ(cell(12, 64, 5), "0.000");
    EXPECT_EQ(cell(12, 10, 5), "    0");
    // Career: 9,999 in each cell; the sum of both kinds is capped at 99,999
    // and stays inside its six columns.
    EXPECT_EQ(cell(18, 10, 5), "9,999");
    // The flat sum is 6 * 9,999 = 59,994 and fits. Flat and jump together give 119,988, which is
    // shown as 99,999.
    EXPECT_EQ(cell(18, 47, 6), "59,994");
    EXPECT_EQ(cell(20, 10, 5), "9,999");
    EXPECT_EQ(cell(20, 47, 6), "99,999");
    // The ratios are taken from the uncapped numbers: 19,998 / 119,988 = 0.167 and twice that is
    // 0.333. Dividing the capped figures, 9,999 by 99,999, would give 0.100.
    EXPECT_EQ(cell(20, 56, 5), "0.167");
    EXPECT_EQ(cell(20, 64, 5), "0.333");
    // Year 00: last year is 99.
    EXPECT_EQ(cell(22, 31, 2), "00");
    EXPECT_EQ(cell(32, 31, 2), "99");
    EXPECT_EQ(cell(32, 45, 2), "99");
    EXPECT_EQ(cell(63, 31, 2), "99");
    EXPECT_EQ(cell(0, 0, 8), sj("専属騎手"));
}

TEST_F(ViewerTest, EmptyFirstWinAndGradedWinsLeaveTheirRowsAsTheTemplateHasThem) {
    // The template rows are read before the fill, since fillJockeyForm replaces the contents of
    // the rows. Row 5 belongs to the empty first win and row 7 to the first graded win.
    ASSERT_GT(loadForm("kishu.frm", 70), 0);
    const std::string row5 = row(5), row7 = row(7);
    std::string j = jockey(12, sj("武田一郎"));
    namespace fr = first_ride;
    // The pointer leads into the string j, so j must not be resized while it is used. The fields
    // common to a first ride and a first win are written with the first_win descriptors; place and
    // jump come from first_ride.
    char* ride = fieldAt(j.data(), jockey_record::firstRide);
    setNumber(ride, first_win::year, 93);
    // Month and day are one number, month * 100 + day: 412 is split into " 4" and "12" on the
    // form.
    setNumber(ride, first_win::monthDay, 412);
    setNumber(ride, first_win::course, 6);
    setNumber(ride, first_win::meetingNo, 1);
    setNumber(ride, first_win::meetingDay, 2);
    setNumber(ride, first_win::raceNo, 3);
    setText(ride, first_win::horseName, "RIDE");
    setNumber(ride, first_win::runners, 16);
    setNumber(ride, fr::place, 7);
    *fieldAt(ride, fr::jump) = '1';
    fillJockeyForm(j.data());
    EXPECT_EQ(row(5), row5);
    EXPECT_EQ(row(7), row7);
    EXPECT_EQ(cell(4, 8, 2), "93");
    EXPECT_EQ(cell(4, 12, 2), " 4");
    EXPECT_EQ(cell(4, 16, 2), "12");
    EXPECT_EQ(cell(4, 25, 4), sj("中山"));
    EXPECT_EQ(cell(4, 40, 2), " 7");
    EXPECT_EQ(cell(4, 65, 4), sj("障害"));
    EXPECT_EQ(cell(0, 44, 8), sj("平障    "));
}

TEST_F(ViewerTest, TrainerFormCountersAndGradedWins) {
    std::string t = trainer(7, sj("山田調教師"));
    // A single counter beyond both limits: the cell stops at 9,999 and the sum at 99,999, yet the
    // ratio is 1.000 because 123,456 is divided by itself before any cap.
    setNumber(t.data(), trainer_record::careerFlatPlaces, 123456, 0);
    char* g = fieldAt(t.data(), trainer_record::gradedWins, 0);
    // The digits fill the start of the graded win without a terminator, hence memcpy with a length
    // of 8. The leading 05 is shown as the racecourse and the following 94 as the year.
    std::memcpy(g, "05940211", 8);
    setText(g, trainer_graded_win::raceName, sj("東京優駿ステークス記念杯"));
    setText(g, trainer_graded_win::horseName, "WINNER");
    *fieldAt(g, trainer_graded_win::grade) = 'D';
    fillTrainerForm(t.data());
    EXPECT_EQ(cell(18, 10, 5), "9,999");
    EXPECT_EQ(cell(18, 47, 6), "99,999");
    EXPECT_EQ(cell(18, 56, 5), "1.000");
    EXPECT_EQ(cell(7, 0, 2), "94");
    EXPECT_EQ(cell(7, 7, 4), sj("東京"));
    // The name has twelve characters, 24 bytes, and the form shows 22 of them. The cut falls
    // between two characters, so no half kanji is left before the grade column.
    EXPECT_EQ(cell(7, 20, 22), sj("東京優駿ステークス記念"));
    EXPECT_EQ(cell(7, 43, 4), sj("重賞"));
    EXPECT_EQ(cell(7, 50, 6), "WINNER");
    EXPECT_EQ(cell(42, 31, 2), "94");
}

// ---- the race list and the race card ----

TEST_F(ViewerTest, RaceListOfADayWithoutRacesHasTwelveEmptyRows) {
    // The file holds races of the 13th only. Asking for the 14th finds the file but no line of
    // that day, which still yields a window of twelve blank rows; asking for the 13th then refills
    // the same rows.
    writeFile("TOKYO.dta", programme({"A", "B"}, 5, 13));
    ListWindow w{};
    // The racecourse argument counts from 0: 4 selects the Tokyo file, while the result records
    // carry the same course as 5.
    EXPECT_EQ(fillRaceList(4, 5, 14, w), 0);
    EXPECT_EQ(w.total, 12);
    for (int r = 0; r < 12; ++r) EXPECT_EQ(row(r), blanks(64)) << r;
    // Today's lines: commas of the first line become blanks; the columns are
    // the first race line's.
    EXPECT_EQ(fillRaceList(4, 5, 13, w), 2);
    EXPECT_EQ(cell(0, 0, 13), "2 3  1  5 13 ");
    EXPECT_EQ(cell(0, 60, 2), sj("芝"));
    // The widths are the byte counts between the commas of the first race line, the separators
    // left out. The text after the last comma adds no width, and the 0 ends the list.
    const int16_t widths[] = {1, 1, 2, 2, 2, 40, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(listState.columnWidths[i], widths[i]) << i;
    // The window is centred in 597 pixels: 64 columns of 8 pixels plus 43 make 555, so x is (597 -
    // 555) / 2 = 21.
    EXPECT_EQ(w.x, (597 - (8 * 64 + 43)) / 2);
    EXPECT_EQ(std::string(w.title).find(','), std::string::npos);
}

TEST_F(ViewerTest, CardFieldsOfRunnersAndOfABlankEntry) {
    // The third entry has serial 0 and no names. It keeps its three fields, but they are empty
    // strings, not blanks.
    std::string c = card(4, {{1001, "H1", "J1", "T1"}, {1002, "H2", "J2", "T2"}, {0, "", "", ""}});
    // Card mode makes three fields for each of 16 entries, so entry e owns rows 3e to 3e + 2: J2
    // is in row 4 and the blank entry in rows 6 to 8. Newspaper mode makes one field per entry,
    // and the blank entry is row 2.
    EXPECT_EQ(buildCardFields(c.data(), kCardModeCard), 48);
    EXPECT_EQ(row(0), "H1" + blanks(16));
    EXPECT_EQ(row(1), "J1" + blanks(18) + "57.5");
    // The mark takes two bytes of the gap, so the row has 24 bytes like the one without a mark and
    // both weights end in the same column.
    EXPECT_EQ(row(4), "J2" + blanks(15) + sj("△") + " 57.5");
    for (int f = 6; f < 9; ++f) EXPECT_EQ(row(f), "") << f;
    EXPECT_EQ(fieldRects[48].x0, 20);
    EXPECT_EQ(fieldRects[5].x0, 444);
    EXPECT_EQ(fieldRects[5].y0, 120);
    EXPECT_EQ(buildCardFields(c.data(), kCardModeNewspaper), 16);
    EXPECT_EQ(row(0).substr(18, 4), sj("｜") + "J1");
    EXPECT_EQ(row(2), "");
}

// ---- the results detail ----

class ResultsTest : public ViewerTest {
protected:
    // A 1000 m race of meeting 2, day 3, race 1 at Tokyo: a winner from the
    // register, a made-up second, a faller, and conditions-only blocks.
    void writeRace(int runners) {
        namespace rr = race_result;
        namespace fb = finisher_block;
        writeFile("TOKYO.dta", programme({sj("新馬戦")}));
        // The record starts as zero bytes, and three finisher blocks are filled in. The later
        // blocks keep zeros as their place and horse number, which the form has to show as blank
        // lines.
        std::string rec(kResultRecordSize, '\0');
        char* p = rec.data();
        setNumber(p, rr::course, 5);
        setNumber(p, rr::year, 95);
        setNumber(p, rr::meetingNo, 2);
        setNumber(p, rr::meetingDay, 3);
        setNumber(p, rr::raceNo, 1);
        setNumber(p, rr::monthDay, 514);
        setNumber(p, rr::weekday, 2);
        setNumber(p, rr::raceType, 11);
        std::memcpy(fieldAt(p, rr::symbol), "  ", 2);
        setNumber(p, rr::classCode, 701);
        setNumber(p, rr::weightRule, 3);
        setNumber(p, rr::distance, 1000);
        setNumber(p, rr::track, 23);
        setNumber(p, rr::weather, 1);
        setNumber(p, rr::going, 2);
        setNumber(p, rr::runners, runners);
        setNumber(p, rr::prize, 45000, 0);
        setNumber(p, rr::winner, 3);
        setNumber(p, rr::winPayout, 1230);
        const int splits[] = {120, 110, 115, 118, 121};
        for (int k = 0; k < 5; ++k) setNumber(p, rr::splitTime, splits[k], k);
        struct Block {
            int horse;
            const char* place;
            long serial, time;
            int calls[4];
        } blocks[] = {{3, "01", 1001, 1592, {1, 1, 1, 1}},
                      {5, "02", 7, 1598, {2, 2, 2, 2}},
                      {9, "KO", 1009, 0, {3, 'c', 'c', 'c'}}};
        // Block j is the order in the record and not the horse number. Times are digits of minute,
        // seconds and tenths, so 1592 means 1:59.2; 0 stands for no time. The 'c' in the calls is
        // passed as its character code, 99, and appears as a cross.
        for (int j = 0; j < 3; ++j) {
            char* b = fieldAt(p, rr::finisher, j);
            setNumber(b, fb::horseNo, blocks[j].horse);
            setNumber(b, fb::bracket, (blocks[j].horse + 1) / 2);
            std::memcpy(fieldAt(b, fb::place), blocks[j].place, 2);
            std::memcpy(fieldAt(b, fb::margin), j == 1 ? "K  " : "   ", 3);
            setNumber(b, fb::raceTime, blocks[j].time);
            setNumber(b, fb::carriedWeight, 550);
            setNumber(b, fb::bodyWeight, 470 + j);
            for (int k = 0; k < 4; ++k) setNumber(b, fb::passing, blocks[j].calls[k], k);
            setNumber(b, fb::lastStretch, blocks[j].time ? 365 : 0);
            setNumber(b, fb::serial, blocks[j].serial);
            setNumber(b, fb::sex, 1);
            setNumber(b, fb::age, 3);
            setNumber(b, fb::jockeyNo, 12);
            setNumber(b, fb::trainerNo, 0);
            setNumber(b, fb::bettingWeight, 1234567);
            setNumber(b, fb::popularity, j + 1);
        }
        const int index = raceIndex(2, 3, 1);
        // The race's place in the file comes from raceIndex, and zero-filled records are put
        // before it. The digest file below uses the same index with its own block size, so both
        // must be built from one value.
        writeFile("TOKYO.ssk", std::string(static_cast<size_t>(index) * kResultRecordSize, '\0') + rec);
        std::string digest(kDigestBlockSize, '\0');
        // Entrant 4 is horse number 5, as entrants count from 0. Serial 7 is not in the register
        // table, so the second's name comes from here. The digest's sex is 2 while the finisher
        // block says 1, which shows which source the form used.
        setText(fieldAt(digest.data(), digest_block::entrant, 4), entrant_digest::horseName, "MADEUP");
        setNumber(fieldAt(digest.data(), digest_block::entrant, 4), entrant_digest::sex, 2);
        setNumber(fieldAt(digest.data(), digest_block::entrant, 4), entrant_digest::age, 3);
        writeFile("TOKYO.gnr", std::string(static_cast<size_t>(index) * kDigestBlockSize, '\0') + digest);
        std::string tbl(22, ' ');
        setNumber(tbl.data(), horse_index::serial, 1001);
        setText(tbl.data(), horse_index::name, "REGISTERED");
        writeFile("KYOSOBA.TBL", tbl);
        std::string person(18, ' ');
        setNumber(person.data(), person_index::number, 12);
        setText(person.data(), person_index::name, "JOCKEY12");
        writeFile("KISHU.TBL", person);
        // The same buffer is reused once the jockey table is written. Number 0 is a real entry of
        // the trainer table, and every finisher block refers to it.
        setNumber(person.data(), person_index::number, 0);
        setText(person.data(), person_index::name, "OWNSTABLE");
        writeFile("CHOKYOSI.TBL", person);
    }
};

TEST_F(ResultsTest, ResultsFormOfA1000mRaceWithAFaller) {
    writeRace(16);
    ASSERT_EQ(fillResultsForm(4, 0), 0);
    // Five split times: the last four and the last three of them.
    EXPECT_EQ(cell(9, 10, 4), "46.4");
    EXPECT_EQ(cell(9, 24, 4), "35.4");
    EXPECT_EQ(cell(11, 4, 24), "12.0-11.0-11.5-11.8-12.1");
    EXPECT_EQ(cell(5, 10, 5), "1,000");
    EXPECT_EQ(cell(4, 42, 6), " 4,500");
    EXPECT_EQ(cell(15, 18, 9), "    1,230");
    // The winner from the register, the second from the digest, the faller.
    EXPECT_EQ(cell(26, 0, 2), sj("１"));
    EXPECT_EQ(cell(26, 14, 10), "REGISTERED");
    EXPECT_EQ(cell(26, 47, 8), "JOCKEY12");
    EXPECT_EQ(cell(26, 63, 6), "1:59.2");
    EXPECT_EQ(cell(27, 14, 6), "MADEUP");
    EXPECT_EQ(cell(27, 34, 2), sj("牝"));
    EXPECT_EQ(cell(28, 0, 4), sj("落馬"));
    EXPECT_EQ(cell(28, 63, 6), blanks(6));
    // The second half of the results stands 21 rows below the first, so the faller of row 28
    // continues in row 49. A zero time and a zero last stretch are left blank instead of being
    // printed as 0.
    EXPECT_EQ(cell(49, 2, 6), blanks(6));
    EXPECT_EQ(cell(49, 32, 11), " 3-" + sj("×") + "-" + sj("×") + "-" + sj("×"));
    EXPECT_EQ(cell(49, 50, 4), blanks(4));
    EXPECT_EQ(cell(48, 2, 6), sj("クビ  "));
    EXPECT_EQ(cell(48, 20, 10), " 1,234,567");
    EXPECT_EQ(cell(47, 57, 9), "OWNSTABLE");
    // Conditions-only blocks give blank lines.
    EXPECT_EQ(row(29), blanks(74));
    EXPECT_EQ(row(50), blanks(74));
}

TEST_F(ResultsTest, ARaceWithoutFinishersHasNoResult) {
    // The three finisher blocks are still written; the runner count of 0 alone makes this a race
    // without a result.
    writeRace(0);
    // The Esc is queued before the call, because the fill waits for a key on its message and
    // returns only afterwards. The second call needs a key of its own, and at the end no window
    // may be left saved.
    script("key Esc\n");
    EXPECT_EQ(fillResultsForm(4, 0), -1);
    script("key Esc\n");
    EXPECT_EQ(fillResultsForm(4, 3), -1) << "a line the list does not have";
    EXPECT_FALSE(anyWindowSaved());
}
