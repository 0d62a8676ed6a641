// A race day at the racecourse on the real game: arriving, watching the
// next race, the race that started while the player was in the menu, the
// closing hours, and the weather of the day.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "records/horse_register.h"
#include "records/race_files.h"
#include "tests/e2e/run_game.h"

namespace {

using e2e::GameDir;

void clockAt(const GameDir& dir, int hour, int minute, int waitCount) {
    e2e::changeSavedGame(dir, [&](GameState& g) {
        g.hour = static_cast<int16_t>(hour);
        g.minute = static_cast<int16_t>(minute);
        g.waitCount = static_cast<int16_t>(waitCount);
    });
}

// From the home to the first racecourse of the day's menu.
const std::string kToTheRacecourse =
    "idle 5\nkey Enter\nuntil 市  街\nkey Down 5\nkey Enter\nidle 20\nkey Enter\nidle 30\n";
// Esc at the racecourse's menu leaves; at the map it goes home.
const std::string kLeave = "key Esc\nidle 20\nkey Esc\nuntil 外出する\nquit\n";
// After the result table, the payout window of the player's tickets.
const std::string kClosePayouts = "key Esc\nidle 50\n";
const std::string kResultHeading = "ﾀｲﾑ/差  単勝  複勝  枠連  馬連";

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(RacecourseE2E, WatchingFromTheMorningRunsRaceOneAndMovesThePostTime) {
    GameDir dir;
    e2e::raceMorning(dir);
    auto r =
        dir.run(kToTheRacecourse + "key Down 2\nkey Enter\nidle 3000\nkey Esc\nidle 50\n" + kClosePayouts + kLeave);
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_NE(r.trace.find(" 競馬場\n"), std::string::npos);
    EXPECT_NE(r.trace.find("天候"), std::string::npos);
    EXPECT_EQ(count(r.trace, kResultHeading), 2u) << "one result table";
    // Watched at 10:30: the box names the second race afterwards.
    const size_t table = r.trace.find(kResultHeading);
    EXPECT_NE(r.trace.find("第 2ﾚｰｽ 発走11:00", table), std::string::npos);
    EXPECT_EQ(e2e::savedGame(dir).hour, 10);
    EXPECT_EQ(e2e::savedGame(dir).minute, 30);
}

TEST(RacecourseE2E, LeavingAfterAPostTimeWatchesThatRaceFirst) {
    // Arriving at 14:10, the menu open past 14:30: the post time closes the
    // menu as a leaving would, and leaving shows race 6 first.
    GameDir dir;
    e2e::raceMorning(dir);
    clockAt(dir, 14, 10, 1);
    auto r = dir.run(kToTheRacecourse + "idle 3000\nkey Esc\nidle 50\n" + kClosePayouts + kLeave);
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_EQ(count(r.trace, kResultHeading), 2u) << r.trace;
    EXPECT_NE(r.trace.find("第 7ﾚｰｽ 発走15:00", r.trace.find(kResultHeading)), std::string::npos);
}

TEST(RacecourseE2E, AfterTheLastRaceTheOddsAndWatchingAreClosed) {
    // 17:45, the last race watched or not: the odds and watching do nothing.
    GameDir dir;
    e2e::raceMorning(dir);
    clockAt(dir, 17, 45, 99);
    auto r = dir.run(kToTheRacecourse + "key Down\nkey Enter\nidle 20\nkey Down\nkey Enter\nidle 20\n" + kLeave);
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_NE(r.trace.find(" 競馬場\n"), std::string::npos);
    EXPECT_EQ(r.trace.find(kResultHeading), std::string::npos);
    EXPECT_EQ(r.trace.find("準備中"), std::string::npos) << "the odds window was asked for";
}

TEST(RacecourseE2E, AtSixTheRacecourseSeesThePlayerOut) {
    // In the menu at 17:58, the clock fast: at 18:00 the closing notice, and
    // the player is back on the map without a race.
    GameDir dir;
    e2e::raceMorning(dir);
    clockAt(dir, 17, 58, 1);
    auto r = dir.run(kToTheRacecourse + "idle 2000\nkey Enter\nidle 20\nkey Esc\nuntil 外出する\nquit\n");
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_NE(r.trace.find(" 本日のレースは全て終了しました。 "), std::string::npos) << r.trace;
    EXPECT_EQ(r.trace.find(kResultHeading), std::string::npos);
}

TEST(RacecourseE2E, AStaleCardShowsNoRace) {
    // The cards are Saturday's; on Sunday they are another day's.
    GameDir dir;
    e2e::raceMorning(dir);
    e2e::changeSavedGame(dir, [](GameState& g) {
        g.day = 3;
        g.weekday = 0;
    });
    auto r = dir.run(kToTheRacecourse + "key Down 2\nkey Enter\nidle 3000\n" + kLeave);
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_EQ(r.trace.find(kResultHeading), std::string::npos);
    EXPECT_NE(r.trace.find("第 2ﾚｰｽ 発走11:00"), std::string::npos);  // the clock ran to the post time
}

}  // namespace

namespace {

// Every record of the race files and the runners' register, to see which
// of them a run changed.
struct RaceFiles {
    std::map<std::string, std::string> bytes;
    explicit RaceFiles(const GameDir& dir) {
        for (int course = 0; course < kRacecourses; ++course)
            for (const char* ext : {"ssk", "brn"}) {
                auto v = dir.read(courseFileName(course, ext));
                bytes[courseFileName(course, ext)] = std::string(v.begin(), v.end());
            }
        auto v = dir.read(kHorseRegisterFile);
        bytes[kHorseRegisterFile] = std::string(v.begin(), v.end());
    }
};

// The records of size bytes at which two copies of a file differ.
std::vector<size_t> changedRecords(const std::string& a, const std::string& b, size_t size) {
    std::vector<size_t> changed;
    for (size_t r = 0; r * size < std::max(a.size(), b.size()); ++r)
        if (a.substr(r * size, size) != b.substr(r * size, size)) changed.push_back(r);
    return changed;
}

TEST(RacecourseE2E, AWatchedRaceIsRecordedInItsRecordsAndNowhereElse) {
    GameDir dir;
    e2e::raceMorning(dir);
    const RaceFiles before(dir);
    auto r =
        dir.run(kToTheRacecourse + "key Down 2\nkey Enter\nidle 3000\nkey Esc\nidle 50\n" + kClosePayouts + kLeave);
    ASSERT_EQ(r.status, 0) << r.trace;
    const RaceFiles after(dir);

    // Race 1 of every racecourse of the day, the watched one and the others
    // settled at the same post time: one results record and one quinella
    // line each, with its racecourse, 16 runners and a winner; nothing else.
    int recorded = 0;
    for (int course = 0; course < kRacecourses; ++course) {
        const std::string ssk = courseFileName(course, "ssk"), brn = courseFileName(course, "brn");
        auto results = changedRecords(before.bytes.at(ssk), after.bytes.at(ssk), kResultRecordSize);
        auto lines = changedRecords(before.bytes.at(brn), after.bytes.at(brn), kQuinellaLineSize);
        if (results.empty() && lines.empty()) continue;
        ++recorded;
        ASSERT_EQ(results.size(), 1u) << course;
        ASSERT_EQ(lines.size(), 1u) << course;
        EXPECT_EQ(results[0], lines[0]);
        const char* record = after.bytes.at(ssk).data() + results[0] * kResultRecordSize;
        EXPECT_EQ(record[0], course + 1);
        EXPECT_EQ(record[4], 1) << "race number";
        EXPECT_EQ(record[23], 16) << "finishers recorded";
        const char* line = after.bytes.at(brn).data() + lines[0] * kQuinellaLineSize;
        EXPECT_EQ(std::string(line + 14, 2),
                  std::string(1, '0' + record[189] / 10) + std::string(1, '0' + record[189] % 10))
            << "the quinella line's winner is the results record's";
    }
    const int watched = recorded > 0 ? 0 : -1;
    EXPECT_NE(watched, -1) << "no result written";
    // Its register runners carry the race: some, never more than sixteen.
    auto horses =
        changedRecords(before.bytes.at(kHorseRegisterFile), after.bytes.at(kHorseRegisterFile), kHorseRecordSize);
    EXPECT_GE(horses.size(), 1u);
    EXPECT_LE(horses.size(), 16u * static_cast<size_t>(recorded));
}

TEST(RacecourseE2E, TheRaceListOpensFromTheRacecourseAndChangesNothing) {
    GameDir dir;
    e2e::raceMorning(dir);
    const RaceFiles before(dir);
    // 出馬表, the first race's card, back out of both, leave.
    auto r = dir.run(kToTheRacecourse + "key Enter\nidle 50\nkey Enter\nidle 50\nkey Esc\nidle 50\nkey Esc\nidle 50\n" +
                     kLeave);
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_NE(r.trace.find("出　　馬　　表"), std::string::npos) << r.trace;
    EXPECT_EQ(RaceFiles(dir).bytes, before.bytes);
}

}  // namespace
