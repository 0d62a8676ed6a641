// The viewers' screens driven by scripts: the racehorse list and record
// pages, a jockey record, the race card with the records it opens, and the
// results detail; pictures compared with goldens under tests/data/golden/.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/window_stack.h"
#include "core/work_file.h"
#include "data/list_file.h"
#include "data/pedigree.h"
#include "data/person_record.h"
#include "data/race_card.h"
#include "data/racehorse_record.h"
#include "data/record_file.h"
#include "data/results_detail.h"
#include "tests/data/pedigree_fixture.h"
#include "tests/data/screen_fixture.h"
#include "tests/data/viewer_fixture.h"

using namespace vf;

namespace {

// A stallion's or a mare's card naming its parents in NAME.DTA.
std::string stud(const std::string& name, int sire, int dam) {
    // Serves for both SIRE.DTA and MARE.DTA. The two parent numbers are positions in NAME.DTA
    // counted from zero, where the race card fixture keeps a blank record at 0.
    std::string r(kStudRecordSize, ' ');
    markRecord(r.data(), stud_record::sireLayout, false);
    setText(r.data(), stud_record::name, name);
    setText(r.data(), stud_record::parentsLabel, sj("父母   "));
    setNumber(r.data(), stud_record::sireAncestor, sire);
    setNumber(r.data(), stud_record::damAncestor, dam);
    return r;
}

// TURF_DATASET_DIR is a string macro supplied by the build, not a variable read when the test
// runs.
std::string datasetFile(const std::string& name) { return std::string(TURF_DATASET_DIR) + "/" + name; }

// Copies under the same names into the working directory, so the screens work on copies and not on
// the data set. A missing source file makes copy_file throw, which fails the test.
void copyFromDataset(std::initializer_list<const char*> names) {
    for (const char* n : names)
        std::filesystem::copy_file(datasetFile(n), n, std::filesystem::copy_options::overwrite_existing);
}

// The park of the pointer before every shot, so the pictures do not
// depend on where the last click was.
std::string shot(const std::string& path) { return "move 636 396\nidle 2\nshot " + path + "\n"; }

// The picture below the date bar, which the screen's return redraws.
std::vector<uint8_t> belowDateBar(const std::vector<uint8_t>& rgb) {
    // Skips 34 rows of 640 pixels at 3 bytes, 65280 bytes. A buffer no longer than that, such as
    // the empty one of a failed read, comes back unchanged instead of giving an iterator past its
    // end.
    const size_t from = static_cast<size_t>(34) * 640 * 3;
    return rgb.size() > from ? std::vector<uint8_t>(rgb.begin() + static_cast<long>(from), rgb.end()) : rgb;
}

}  // namespace

// Fixture for the viewer screens. A test hands over its script first and then calls the screen,
// which runs on that input until the closing Esc; the pictures taken on the way are compared after
// it returns.
class ViewerScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        copyForms();
        // The work file is opened after the base set-up and closed before the base tear-down, so
        // it is open just while the base fixture is in force.
        ASSERT_TRUE(openWorkFile("TMPFILE"));
        // A fixed date, so what is drawn from it does not change between runs. May 14 is also the
        // day of the race that RaceCardScreenTest writes.
        game().year = 95;
        game().month = 5;
        game().day = 14;
        game().currentPlace = kPlaceHome;
    }
    void TearDown() override {
        closeWorkFile();
        ScreenTest::TearDown();
    }
    // Reads back a picture taken by a script. A failed read is recorded as a test failure but
    // still returns the buffer, because a function with a result cannot use ASSERT.
    std::vector<uint8_t> shotPixels(const std::string& name) {
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(golden::readPng(shotPath(name), rgb, w, h)) << name;
        return rgb;
    }
};

TEST_F(ViewerScreenTest, GoldenRacehorseListSortedByPrize) {
    copyFromDataset({"KYOSOBA.DTA"});
    // The script has to be in place before the call, as showRacehorseList does not return until
    // its Esc is played.
    script("key Enter\n" + shot(shotPath("list")) + "key Esc\n");
    showRacehorseList();
    // A saved window still on the stack would mean the screen left without putting its background
    // back.
    EXPECT_FALSE(anyWindowSaved());
    expectGolden(shotPath("list"), "racehorse_list");
    // The rows stay sorted, largest prize first.
    for (int r = 1; r < 50; ++r) EXPECT_GE(cell(r - 1, 39, 6), cell(r, 39, 6)) << r;
}

TEST_F(ViewerScreenTest, GoldenRacehorseRecordPages) {
    copyFromDataset({"KYOSOBA.DTA", "SAPPORO.dta", "HAKODATE.dta", "FUKUSIMA.dta", "NIIGATA.dta", "TOKYO.dta",
                     "NAKAYAMA.dta", "CHUKYO.dta", "KYOTO.dta", "HANSHIN.dta", "KOKURA.dta"});
    // The first horse with a full history of sixteen races.
    int number = -1;
    // The callback returns true to go on and false to stop, so number keeps the first match.
    // History slot 15 is the sixteenth race, and a month and day of "0000" marks an empty slot.
    forEachHorse([&](const char* record, int n) {
        if (!horseListed(record) ||
            fieldBytes(fieldAt(record, horse_record::history, 15), race_history::monthDay) == "0000")
            return true;
        number = n;
        return false;
    });
    // Stops here if no horse qualifies, since -1 is no record number to open.
    ASSERT_GE(number, 0);
    // Page 0, then page down to the going, distance and body-weight charts.
    script(shot(shotPath("record")) + "key Down 4\nkey Enter 4\n" + shot(shotPath("going")) + "key Enter\n" +
           shot(shotPath("distance")) + "key Enter\n" + shot(shotPath("weight")) + "key Esc\n");
    showRacehorseRecord(number);
    expectGolden(shotPath("record"), "racehorse_record");
    expectGolden(shotPath("going"), "racehorse_chart_going");
    expectGolden(shotPath("distance"), "racehorse_chart_distance");
    expectGolden(shotPath("weight"), "racehorse_chart_weight");
}

TEST_F(ViewerScreenTest, GoldenJockeyRecord) {
    copyFromDataset({"KISHU.DTA"});
    script(shot(shotPath("jockey")) + "key Esc\n");
    showJockeyRecord(3);
    expectGolden(shotPath("jockey"), "jockey_record");
}

TEST_F(ViewerScreenTest, TheExclusiveJockeyByNameKeepsTheRowsAndTheScreen) {
    // The jockey looked for is the second record, so opening the first one regardless of name
    // would not pass.
    writeFile("KISHU.DTA", jockey(12, "OTHER") + jockey(0, sj("専属騎手")));
    // Marks in the shared list state: the record screen may use this state itself but has to hand
    // it back as it was.
    std::strcpy(listState.rows[0], "KEEP");
    listState.columnWidths[0] = 7;
    const std::vector<uint8_t> before = screen();
    script(shot(shotPath("own")) + "key Esc\n");
    showJockeyByName(sj("専属騎手"));
    EXPECT_EQ(row(0), "KEEP");
    EXPECT_EQ(listState.columnWidths[0], 7);
    // Compared without the date bar, which is drawn again on return and may differ.
    EXPECT_EQ(belowDateBar(screen()), belowDateBar(before));
    // Without this check the comparisons above would also pass if no record had opened.
    EXPECT_NE(belowDateBar(shotPixels("own")), belowDateBar(before)) << "the record was shown";
    const std::vector<uint8_t> after = screen();
    script("key Esc\n");
    // An unknown name must not draw at all, so this time the whole screen is compared, date bar
    // included.
    showJockeyByName("NOBODY");  // nothing happens
    EXPECT_EQ(screen(), after);
}

// Fixture with a complete small race for course 4: a card of sixteen runners, the list line that
// leads to it, registers for some of the people and horses, and a pedigree for a horse that has no
// register record.
class RaceCardScreenTest : public ViewerScreenTest {
protected:
    void SetUp() override {
        ViewerScreenTest::SetUp();
        writeFile("KYOSOBA.DTA", horse(1001, "HORSE ONE") + horse(1002, "HORSE TWO", 91, 5600));
        writeFile("KISHU.DTA", jockey(1, "JOCKEY ONE"));
        writeFile("CHOKYOSI.DTA", trainer(1, "TRAINER ONE"));
        // Four kinds of runner: two in the horse register, one known just from the digest, and one
        // blank. Of the jockeys and trainers, the first runner's are the ones in the registers.
        std::vector<Runner> runners = {{1001, "HORSE ONE", "JOCKEY ONE", "TRAINER ONE"},
                                       {1002, "HORSE TWO", "JOCKEY TWO", "TRAINER TWO"},
                                       {5, "MADE UP", "JOCKEY THREE", "TRAINER THREE"},
                                       {0, "", "", ""}};
        // Fills the card up to sixteen runners with serials 2004 to 2015, none of which is in the
        // horse register.
        for (int i = 4; i < 16; ++i) runners.push_back({2000L + i, "RUNNER " + std::to_string(i + 1), "J", "T"});
        writeFile("TOKYO.dnm", card(4, runners));
        std::string heading = sj("回 日  R 月  日  レース名");
        heading.resize(61, ' ');
        // Meeting 2, day 3, race 11, on May 14. The same three numbers go to raceIndex below, so
        // list line and digest block describe one race.
        std::string line = "2,3,11, 5,14," + sj("ダービーステークス");
        line.resize(53, ' ');
        writeFile("TOKYO.dta", heading + "\r\n" + line + ",2400m " + sj("芝") + "  \r\n");
        // The made-up horse: sire 1, dam 2; the dam's parents 3 and 4, her
        // dam's parents 5 and 6.
        std::string digest(kDigestBlockSize, '\0');
        // Entrant 2 matches the position and the name of the made-up runner on the card.
        char* e = fieldAt(digest.data(), digest_block::entrant, 2);
        setText(e, entrant_digest::horseName, "MADE UP");
        setNumber(e, entrant_digest::sire, 1);
        setNumber(e, entrant_digest::dam, 2);
        setNumber(e, entrant_digest::sex, 3);
        setNumber(e, entrant_digest::age, 4);
        // Blocks are found by position, so zero blocks are put in front until the digest stands at
        // the index of meeting 2, day 3, race 11.
        writeFile("TOKYO.gnr", std::string(static_cast<size_t>(raceIndex(2, 3, 11)) * kDigestBlockSize, '\0') + digest);
        // The S0, M0 and M1 records are padding: numbers count from zero, so sire 1 is THE SIRE
        // and dam 2 is THE DAM.
        writeFile("SIRE.DTA", stud("S0", 0, 0) + stud("THE SIRE", 1, 2));
        writeFile("MARE.DTA", stud("M0", 0, 0) + stud("M1", 0, 0) + stud("THE DAM", 3, 4));
        std::string names = fixture::ancestor("BLANK", 0, 0);
        for (const char* n : {"SIRES SIRE", "SIRES DAM", "DAMS SIRE", "DAMS DAM", "DAMS DAMS SIRE", "DAMS DAMS DAM"})
            names += fixture::ancestor(n, 0, 0);
        // Record 4 is DAMS DAM, since BLANK takes position 0. It is replaced by one of the same
        // length that names parents 5 and 6; another length would shift the records after it.
        names.replace(4 * kAncestorRecordSize, kAncestorRecordSize, fixture::ancestor("DAMS DAM", 5, 6));
        writeFile("NAME.DTA", names);
    }
};

// The list's first row, a horse, jockey or trainer field of runner i.
const std::string kListRow0 = "click 61 115\n";
// Runner rows are 16 pixels apart, starting at y = 110, so runner 3 is clicked at y = 158.
std::string horseField(int i) { return "click 100 " + std::to_string(110 + 16 * i) + "\n"; }
std::string jockeyField(int i) { return "click 300 " + std::to_string(110 + 16 * i) + "\n"; }

TEST_F(RaceCardScreenTest, GoldenCardAndTheRecordsItOpens) {
    std::vector<std::string> files;
    // Names and contents are taken before a viewer opens and matched by position at the end of the
    // test.
    for (const auto& f : std::filesystem::directory_iterator(".")) files.push_back(f.path().filename().string());
    std::vector<std::string> before;
    for (const auto& f : files) before.push_back(readFile(f));

    // A register horse, then the next one: the second record is its own.
    script(kListRow0 + shot(shotPath("card")) + horseField(0) + shot(shotPath("first")) + "key Esc\n" + horseField(1) +
           shot(shotPath("second")) + "key Esc\n" + horseField(2) + shot(shotPath("madeup")) + "key Esc\n" +
           jockeyField(0) + shot(shotPath("jockey")) + "key Esc\n" + horseField(3) + "key Esc\nkey Esc\n");
    // Runs the whole tour in one call: the card, two register horses, the made-up horse, a jockey
    // and the blank runner, for which no picture is taken.
    showRaceList(4);
    EXPECT_FALSE(anyWindowSaved());
    expectGolden(shotPath("card"), "race_card");
    expectGolden(shotPath("madeup"), "made_up_horse");

    // The records as they show when opened directly.
    script(shot(shotPath("direct1")) + "key Esc\n");
    showRacehorseRecord(0);
    script(shot(shotPath("direct2")) + "key Esc\n");
    showRacehorseRecord(1);
    EXPECT_EQ(belowDateBar(shotPixels("first")), belowDateBar(shotPixels("direct1")));
    EXPECT_EQ(belowDateBar(shotPixels("second")), belowDateBar(shotPixels("direct2")));
    // Guards against both clicks showing the same horse, which could go unnoticed if the direct
    // pictures were equal too.
    EXPECT_NE(belowDateBar(shotPixels("first")), belowDateBar(shotPixels("second")));
    // Sets the whole 640 by 400 screen to one colour, so nothing of the horse record stays visible
    // around the jockey's.
    fillBox(0, 0, 639, 399, 1);
    script(shot(shotPath("direct3")) + "key Esc\n");
    showJockeyRecord(0);
    EXPECT_EQ(belowDateBar(shotPixels("jockey")), belowDateBar(shotPixels("direct3")));

    // No viewer changed a data file.
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i] != "TMPFILE" && files[i].find(".png") == std::string::npos) {
            // The work file and the pictures are left out, because the run itself writes to them.
            EXPECT_EQ(readFile(files[i]), before[i]) << files[i];
        }
}

TEST_F(RaceCardScreenTest, ABlankGradeShowsNoBrackets) {
    // Draws a card with the given grade and returns the pixels of the grade cells, so two grades
    // can be compared without a golden picture.
    auto gradeCells = [&](char grade) {
        std::vector<Runner> runners = {{1001, "HORSE ONE", "J", "T"}};
        writeFile("TOKYO.dnm", card(4, runners, grade));
        char chosen[kListRowBytes];
        script(shot(shotPath("graded")) + "key Esc\n");
        // Esc has to come back as the close field, not as a chosen runner.
        EXPECT_EQ(showRaceCard(4, 0, chosen, kCardModeCard), kCardCloseField);
        // Row 3 from column 70 to 75 on the card's grid.
        std::vector<uint8_t> rgb = shotPixels("graded"), cells;
        // On 8 pixel columns from x = 12 this covers x = 572 to 619 and y = 72 to 87: 48 by 16
        // pixels at 3 bytes.
        for (int y = 72; y < 88; ++y)
            for (int x = 12 + 8 * 70; x < 12 + 8 * 76; ++x)
                for (int k = 0; k < 3; ++k) cells.push_back(rgb[(static_cast<size_t>(y) * 640 + x) * 3 + k]);
        return cells;
    };
    const std::vector<uint8_t> blank = gradeCells(' '), graded = gradeCells('A');
    // Shows that the region really holds the grade; otherwise an empty region would pass the next
    // check for the wrong reason.
    EXPECT_NE(blank, graded);
    // Compares each byte with the same channel of the first pixel, so a single pixel of another
    // colour fails.
    for (size_t i = 3; i < blank.size(); ++i) ASSERT_EQ(blank[i], blank[i % 3]) << "only the face colour";
}

TEST_F(ViewerScreenTest, LastSeasonsResultIsNoResultOfThisSeason) {
    copyFromDataset({"TOKYO.dta", "TOKYO.ssk", "TOKYO.gnr", "TOKYO.brn", "KYOSOBA.TBL", "KISHU.TBL", "CHOKYOSI.TBL"});
    game().year = 94;
    // The record must be readable in its own season first, or the -1 below would prove nothing.
    // Between the two calls the game year is the one thing that changes.
    ASSERT_EQ(readResultsForm(4, 0), 0);
    // A season later the same record is last season's: the race is not yet run this season.
    game().year = 95;
    EXPECT_EQ(readResultsForm(4, 0), -1);
}

TEST_F(ViewerScreenTest, GoldenResultsDetail) {
    copyFromDataset({"TOKYO.dta", "TOKYO.ssk", "TOKYO.gnr", "TOKYO.brn", "KYOSOBA.TBL", "KISHU.TBL", "CHOKYOSI.TBL"});
    game().year = 94;  // the season of the data set's results
    // Tokyo in the menu, the first race of the list, its results and runners.
    script("key Down 4\nkey Enter\nkey Down 5\nkey Enter\n" + shot(shotPath("results")) + "key Down 4\nkey Enter\n" +
           shot(shotPath("runners")) + "key Esc\nkey Esc\nkey Esc\n");
    showResultsDetail();
    EXPECT_FALSE(anyWindowSaved());
    expectGolden(shotPath("results"), "results_detail");
    expectGolden(shotPath("runners"), "results_detail_runners");
}
