// A player's evening in one run of the game: what a watched race leaves
// behind only shows in what comes after it (another race, tickets, the way
// home, a sleep, a tour of the town), so each test here goes on after the
// race in the same run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "records/race_files.h"
#include "tests/e2e/run_game.h"
#include "tests/support/golden.h"

namespace {

using e2e::GameDir;

const std::string kToTheRacecourse =
    "idle 5\nkey Enter\nuntil 市  街\nkey Down 5\nkey Enter\nidle 20\nkey Enter\nidle 30\n";
// " レース観戦 " from the racecourse's menu, the race run to its end.
const std::string kWatch = "key Down 2\nkey Enter\nidle 3000\n";
// The result table and the payout window, each closed by Esc or by a click
// on its close box. Closed by Esc, the pointer is first put where no item of
// the racecourse's menu is, as a click leaves it, so that the menu that
// opens next starts from its first item.
const std::string kTableByEsc = "key Esc\nidle 50\n", kTableByClick = "click 66 92\nidle 50\n";
const std::string kPayoutsByEsc = "move 600 390\nkey Esc\nidle 50\n", kPayoutsByClick = "click 156 66\nidle 50\n";
// Out of the racecourse, and home from the map.
const std::string kHomeFromTheRacecourse = "key Esc\nidle 20\nkey Esc\nuntil 外出する\n";
const std::string kSleep = "idle 5\nkey Down\nkey Down\nkey Enter\nuntil よろしいですか\nkey Enter\n";

const std::string kResultHeading = "ﾀｲﾑ/差  単勝  複勝  枠連  馬連";

size_t count(const std::string& text, const std::string& what, size_t from = 0) {
    size_t n = 0;
    for (size_t at = text.find(what, from); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The date bar's clock as the trace shows it: (position in the trace, day,
// minutes since midnight) of every date text drawn.
struct ClockText {
    size_t at;
    int day, minutes;
};
std::vector<ClockText> clockTexts(const std::string& trace) {
    static const std::regex date(R"(text 457 8 0 7 '\d+年 *\d+月 *(\d+)日\(.+\)(\d\d):(\d\d))");
    std::vector<ClockText> out;
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), date); it != std::sregex_iterator(); ++it)
        out.push_back(
            {static_cast<size_t>(it->position()), std::stoi((*it)[1]), std::stoi((*it)[2]) * 60 + std::stoi((*it)[3])});
    return out;
}
// The clock last drawn before a place in the trace (the date bar is drawn
// again with every scene), -1 when none was.
int clockBefore(const std::vector<ClockText>& clock, size_t at) {
    int last = -1;
    for (const auto& c : clock)
        if (c.at < at) last = c.minutes;
    return last;
}

// The races whose results are recorded in a game directory: (racecourse,
// race number) of every results record that differs from the pristine one.
std::set<std::pair<int, int>> recordedRaces(const GameDir& before, const GameDir& after) {
    std::set<std::pair<int, int>> races;
    for (int course = 0; course < kRacecourses; ++course) {
        const auto a = before.read(courseFileName(course, "ssk")), b = after.read(courseFileName(course, "ssk"));
        for (size_t r = 0; (r + 1) * kResultRecordSize <= b.size(); ++r) {
            const bool same = (r + 1) * kResultRecordSize <= a.size() &&
                              std::equal(b.begin() + r * kResultRecordSize, b.begin() + (r + 1) * kResultRecordSize,
                                         a.begin() + r * kResultRecordSize);
            if (!same) races.insert({b[r * kResultRecordSize] - 1, b[r * kResultRecordSize + 4]});
        }
    }
    return races;
}
std::set<int> racesAt(const std::set<std::pair<int, int>>& races, int course) {
    std::set<int> out;
    for (const auto& [c, race] : races)
        if (c == course) out.insert(race);
    return out;
}

// The first racecourse of the first race day, as the map's list offers it.
int firstCourse(const std::set<std::pair<int, int>>& races) { return races.empty() ? -1 : races.begin()->first; }

class SessionE2E : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::raceMorning(dir);
        e2e::raceMorning(pristine);
    }
    GameDir dir, pristine;
};

TEST_F(SessionE2E, RaceOneThenRaceTwoAtTheSameRacecourse) {
    // Race 1 at 10:30, both windows closed by a click; race 2 at 11:00, by
    // Esc; then home, where the clock goes on.
    const std::string store = (dir.path() / "glyphs.bin").string();
    golden::installGameGlyphs(store);
    const std::string shot = (dir.path() / "payouts.png").string();
    auto r = dir.run(kToTheRacecourse + kWatch + kTableByClick + "shot " + shot + "\n" + kPayoutsByClick + kWatch +
                         kTableByEsc + kPayoutsByEsc + kHomeFromTheRacecourse + "idle 3000\nquit\n",
                     {}, {{"TURFHOLD_GLYPHS", store}});
    ASSERT_EQ(r.status, 0) << r.trace;
    // The payout window over the race's last picture, the result table gone.
    golden::expectPngMatches(shot, "tests/e2e/golden/payouts_after_race.png");
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);
    ASSERT_EQ(count(r.trace, kResultHeading), 4u) << "two result tables, each title drawn twice";
    EXPECT_EQ(count(r.trace, "払戻金\n"), 4u) << "two payout windows";
    const size_t second = r.trace.find(kResultHeading, r.trace.find(kResultHeading) + 1);
    const size_t third = r.trace.find(kResultHeading, second + 1);
    EXPECT_NE(r.trace.find("第 2ﾚｰｽ 発走11:00"), std::string::npos);
    EXPECT_LT(r.trace.find("第 2ﾚｰｽ 発走11:00"), third) << "the second watch ran the clock to 11:00";
    EXPECT_NE(r.trace.find("第 3ﾚｰｽ 発走11:30", third), std::string::npos);

    const auto races = recordedRaces(pristine, dir);
    const int course = firstCourse(races);
    EXPECT_EQ(racesAt(races, course), (std::set<int>{1, 2})) << "both races recorded where they were watched";
    // The clock ran at home after the second race.
    const auto clock = clockTexts(r.trace);
    ASSERT_FALSE(clock.empty());
    EXPECT_GT(clock.back().minutes, 11 * 60);
    EXPECT_GT(clock.back().at, r.trace.rfind("外出する"));
    const GameState saved = e2e::savedGame(dir);
    EXPECT_EQ(saved.waitCount, e2e::savedGame(pristine).waitCount);
}

// A click on a cell of the odds window, then the stake typed into the keypad.
std::string stake(int x, int y, const std::string& units) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\nidle 20\ntype " + units +
           "\nkey Enter\nidle 20\n";
}

TEST_F(SessionE2E, TicketsBoughtAfterAWatchedRaceArePaidAfterTheNext) {
    const GameState before = e2e::savedWhole(dir);
    // Race 1 watched without tickets; then the odds window of race 2, one
    // unit on the win of every horse (one of them wins), closed; race 2.
    std::string script = kToTheRacecourse + kWatch + kTableByEsc + kPayoutsByEsc + "key Down\nkey Enter\nidle 50\n";
    for (int h = 0; h < 16; ++h) script += stake(460, 110 + 16 * h, "1");
    script += "click 32 44\nidle 30\n";
    auto r = dir.run(script + kWatch + kTableByEsc + kPayoutsByClick + kHomeFromTheRacecourse + "idle 200\nquit\n");
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);
    EXPECT_EQ(count(r.trace, kResultHeading), 4u);

    const GameState after = e2e::savedWhole(dir);
    const double paid = after.ledger[kLedgerTickets][kIncome];
    EXPECT_DOUBLE_EQ(after.ledger[kLedgerTickets][kExpense], 1600) << "the odds window opened and sold";
    EXPECT_GT(paid, 0) << "one of the sixteen won";
    EXPECT_DOUBLE_EQ(after.money, before.money - 1600 + paid + after.ledger[kLedgerPrizes][kIncome]);
    for (int h = 0; h < 16; ++h) EXPECT_EQ(after.tickets[0][0][36 + h], 0) << "spent";
    // The total is in the second payout window, none in the first.
    char total[32];
    std::snprintf(total, sizeof total, "%.0f", paid);
    std::string grouped;
    const std::string digits = total;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    const size_t secondPayout = r.trace.rfind("払戻金\n");
    EXPECT_NE(r.trace.find(" " + grouped + "円", r.trace.rfind(kResultHeading)), std::string::npos) << grouped;
    EXPECT_LT(r.trace.rfind(kResultHeading), secondPayout);
}

TEST_F(SessionE2E, AWatchedRaceThenHomeAndASleepReachTheNextRaceMorning) {
    const int16_t speed = e2e::savedGame(dir).waitCount;
    auto r = dir.run(kToTheRacecourse + kWatch + kTableByEsc + kPayoutsByEsc + kHomeFromTheRacecourse + kSleep +
                     "until 発走10:30\nidle 2000\nquit\n");
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);
    EXPECT_NE(r.trace.find("日曜の朝まで眠ります。"), std::string::npos);
    const GameState g = e2e::savedGame(dir);
    EXPECT_EQ(g.weekday, 0);
    EXPECT_EQ(g.day, e2e::savedGame(pristine).day + 1);
    EXPECT_EQ(g.waitCount, speed) << "the player's speed, not the fast-forward's";
    // The sleep played out Saturday: races 2 to 12 everywhere, race 1
    // where it was watched and at the others at its post time.
    const auto races = recordedRaces(pristine, dir);
    const int course = firstCourse(races);
    std::set<int> all;
    for (int race = 1; race <= 12; ++race) all.insert(race);
    EXPECT_EQ(racesAt(races, course), all);
    // Sunday morning at home, the clock running again.
    const auto clock = clockTexts(r.trace);
    ASSERT_FALSE(clock.empty());
    EXPECT_EQ(clock.back().day, g.day);
    EXPECT_GT(clock.back().minutes, 10 * 60);
}

TEST_F(SessionE2E, RaceTwelveAtHalfPastFiveThenLeavingThenSleeping) {
    e2e::changeSavedGame(dir, [](GameState& g) {
        g.hour = 17;
        g.minute = 20;
    });
    auto r = dir.run(kToTheRacecourse + kWatch + kTableByClick + kPayoutsByEsc + kHomeFromTheRacecourse + kSleep +
                     "until 発走10:30\nidle 100\nquit\n");
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);
    EXPECT_EQ(count(r.trace, kResultHeading), 2u);
    const auto races = recordedRaces(pristine, dir);
    // Race 12 watched; leaving at 17:30 went straight out, with no other race.
    EXPECT_EQ(racesAt(races, firstCourse(races)).count(12), 1u);
    EXPECT_NE(r.trace.find("日曜の朝まで眠ります。"), std::string::npos);
    const GameState g = e2e::savedGame(dir);
    EXPECT_EQ(g.weekday, 0);
    EXPECT_EQ(g.hour, 10);
}

TEST_F(SessionE2E, TheMonthWordRightAfterAWatchedRace) {
    // Typed at the racecourse the word does nothing; on the map, the race
    // just watched, it asks and moves the date to the next month's first.
    const GameState start = e2e::savedGame(dir);
    auto r = dir.run(kToTheRacecourse + kWatch + kTableByEsc + kPayoutsByEsc + "type month\nidle 50\n" +
                     "key Esc\nuntil 市  街\ntype month\nuntil 翌月\nkey Enter\n"
                     // The month's bill, read; home.
                     "until 今月の預託料\nidle 20\nkey Enter\nidle 50\nkey Esc\nuntil 外出する\n"
                     "idle 100\nquit\n");
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);
    EXPECT_EQ(count(r.trace, "日付を翌月に進めますか？"), 2u) << "asked once (a line is drawn twice)";
    const GameState g = e2e::savedGame(dir);
    EXPECT_EQ(g.month, start.month % 12 + 1);
    EXPECT_EQ(g.day, 1);
    EXPECT_EQ(g.hour, 10);
    EXPECT_GT(r.trace.find("日付を翌月に進めますか？"), r.trace.find(kResultHeading));
}

}  // namespace

namespace {

// Every file of a game directory by name, to see what a run changed.
std::map<std::string, std::vector<unsigned char>> allFiles(const GameDir& dir) {
    std::map<std::string, std::vector<unsigned char>> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = dir.read(entry.path().filename().string());
    return files;
}

TEST_F(SessionE2E, AnEveningThroughTheTownInOneRun) {
    // home, map, racecourse (race 1 watched), map, market, map, ranch, map,
    // stable, map, off-track hall, home, the newspaper, sleep; a while at
    // each place with the clock at two polls a tick.
    e2e::changeSavedGame(dir, [](GameState& g) { g.waitCount = 1; });
    const std::string stay = "idle 150\n";
    const std::string leave = "key Esc\nidle 50\n";
    std::string script = kToTheRacecourse + kWatch + kTableByClick + kPayoutsByClick + stay + leave + stay;
    script += "click 105 102\nidle 50\n" + stay + leave + stay;  // the market
    script += "click 493 145\nidle 50\n" + stay + leave + stay;  // the ranch
    script += "click 516 330\nidle 50\n" + stay + leave + stay;  // the stable
    script += "click 475 246\nidle 50\n" + stay + leave;         // the off-track hall
    script += "click 81 370\nidle 50\n" + stay;                  // home
    // The newspaper of the first racecourse, and back to the home menu.
    script += "click 130 275\nidle 50\nkey Enter\nidle 30\nkey Enter\nidle 50\n" + stay;
    script += "key Esc\nidle 30\nmove 600 390\nkey Esc\nidle 30\n" + kSleep + "until 発走10:30\n" + stay + "quit\n";
    const auto before = allFiles(dir);
    auto r = dir.run(script);
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);

    // Each place in its turn, and the clock: it ran during every visit,
    // except at the stable, whose trainer talks to the player the whole
    // visit (time stands still while he does).
    struct Step {
        const char* text;
        bool clockRan;  // since the step before
    };
    const Step steps[] = {{"-1 市  街\n", true},         {"-1 市  場\n", true},
                          {"-1 市  街\n", true},         {"-1 牧  場\n", true},
                          {"-1 市  街\n", true},         {"-1 厩  舎\n", true},
                          {"-1 市  街\n", false},        {"ウインズ（場外馬券売場）\n", true},
                          {"-1 自  宅\n", true},         {"競  馬  新  聞\n", true},
                          {"日曜の朝まで眠ります", true}};
    const auto clock = clockTexts(r.trace);
    size_t at = r.trace.find(kResultHeading);
    int last = clockBefore(clock, at);
    ASSERT_EQ(last, 10 * 60 + 30) << "race 1 at its post time";
    for (const Step& step : steps) {
        const size_t next = r.trace.find(step.text, at);
        ASSERT_NE(next, std::string::npos) << step.text;
        const int now = clockBefore(clock, next);
        if (step.clockRan) EXPECT_GT(now, last) << "the clock ran until " << step.text;
        else EXPECT_EQ(now, last) << step.text;
        at = next;
        last = now;
    }
    EXPECT_LT(last, 11 * 60) << "all of it before race 2";
    // Sunday morning, the clock running again.
    EXPECT_EQ(clock.back().day, e2e::savedGame(pristine).day + 1);
    EXPECT_GT(clock.back().minutes, 10 * 60);

    // The files: the races of Saturday and their runners' records, Sunday's
    // cards, the save; every other file (the player's, the market's, the ranch's, the
    // desk's) as it was.
    const auto after = allFiles(dir);
    std::set<std::string> changed;
    for (const auto& [name, bytes] : after)
        if (!before.count(name) || before.at(name) != bytes) changed.insert(name);
    // The action journal stays, marked empty, and the lock beside the game.
    std::set<std::string> allowed = {kSaveFileName, "KYOSOBA.DTA", "KISHU.DTA", "CHOKYOSI.DTA", "TMPFILE",
                                     "ACTION.JNL",  "TURFHOLD.LCK"};
    for (int course = 0; course < kRacecourses; ++course)
        for (const char* ext : {"ssk", "brn", "dnm", "gnr"}) allowed.insert(courseFileName(course, ext));
    // The watched race kept for its replay, and the days in the season history.
    allowed.insert({"LASTRACE.DAT", "SEASON.HST"});
    for (const auto& name : changed) EXPECT_TRUE(allowed.count(name)) << name << " changed";
    EXPECT_TRUE(changed.count(kSaveFileName));
    const auto races = recordedRaces(pristine, dir);
    EXPECT_EQ(racesAt(races, firstCourse(races)).size(), 12u) << "race 1 watched, 2 to 12 in the sleep";
    const GameState g = e2e::savedGame(dir);
    EXPECT_EQ(g.waitCount, 1);
    EXPECT_EQ(g.hour, 10);
    EXPECT_EQ(g.weekday, 0);
}

}  // namespace
