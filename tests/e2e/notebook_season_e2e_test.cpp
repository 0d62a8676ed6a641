// The season on the real game: the page of the player's year at the New
// Year with the figures his files have, F4 for the year so far, and the
// month-by-month history kept whole through a kill.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/game_state.h"
#include "notebook/season_history.h"
#include "platform/console.h"
#include "records/horse_register.h"
#include "records/pedigree.h"
#include "records/record_layout.h"
#include "tests/e2e/run_game.h"

namespace {

using e2e::GameDir;

std::string tail(const std::string& trace) { return trace.substr(trace.size() > 4000 ? trace.size() - 4000 : 0); }
std::string bytesOf(const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); }

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The player's first register slot: a four-year-old of his, made from a
// horse of the register, with three races of '95 (a win, a third, a fall).
void givePlayerARacedHorse(const GameDir& dir) {
    std::string reg = bytesOf(dir.read(kHorseRegisterFile));
    ASSERT_EQ(reg.size(), static_cast<size_t>(kFirstPlayerSlot) * kHorseRecordSize);
    std::string r = reg.substr(3 * kHorseRecordSize, kHorseRecordSize);
    char* p = r.data();
    setText(p, horse_record::name, plat::utf8ToSjis("ミナミノカゼ"));
    std::memcpy(fieldAt(p, horse_record::owner), "0000", 4);
    setNumber(p, horse_record::birthYear, 92);
    const struct {
        int monthDay;
        const char* place;
    } races[] = {{1105, "01"}, {904, "03"}, {612, "KO"}};
    for (int i = 0; i < horse_record::history.count; ++i) {
        char* e = fieldAt(p, horse_record::history, i);
        std::memset(e, '0', race_history::layout.length);
        if (i >= 3) continue;
        setNumber(e, race_history::year, 95);
        setNumber(e, race_history::monthDay, races[i].monthDay);
        std::memcpy(fieldAt(e, race_history::place), races[i].place, 2);
    }
    writeFile(dir.file(kHorseRegisterFile), reg + r);
}

void lastMinuteOf95(const GameDir& dir) {
    e2e::changeSavedGame(dir, [](GameState& g) {
        g.year = 95, g.month = 12, g.day = 31, g.weekday = 4;
        g.hour = 23, g.minute = 59;
        g.waitCount = 0;
    });
}

TEST(NotebookSeasonE2E, TheNewYearShowsThePlayersYearAsHisFilesHaveIt) {
    GameDir dir;
    lastMinuteOf95(dir);
    givePlayerARacedHorse(dir);
    // April to November as the day changes kept them: a bad spring, a win in
    // November; '94 before it is another season.
    writeFile(dir.file(kSeasonHistoryFile),
              "TURFHOLD SEASONS 1\n"
              "94 12 31 90000000 95000000 0 0 0 0 0 0\n"
              "95 04 30 95000000 91000000 0 5000 0 1 0 0\n"
              "95 09 30 91000000 88000000 1500000 20000 64000 1 0 1\n"
              "95 11 30 88000000 99000000 12000000 0 0 1 1 0\n");
    const double money = e2e::savedGame(dir).money;

    auto r = dir.run(
        "until 年次処理実行中\nuntil '95年のシーズン 400000\nidle 10\nkey Enter\n"
        // January's bill comes after it; then the year just begun, from the
        // home at any time.
        "until 合　計\nidle 10\nkey Enter\nidle 30\nkey F4\nuntil '96年のシーズン（途中）\nidle 5\nkey x\nidle 30\n" +
            std::string(e2e::kSleepToRaceMorning) + "quit\n",
        {}, {}, 240);
    ASSERT_EQ(r.status, 0) << tail(r.trace);
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);
    const size_t page = r.trace.find("'95年のシーズン");
    const std::string shown = r.trace.substr(page, r.trace.find("'96年のシーズン") - page);

    // The months of '95 and the last day of the year: three races, a win
    // and a third; the cash from April's start to the year's last minute.
    EXPECT_NE(shown.find("出走   3回    1着   1回    2・3着   1回"), std::string::npos) << shown;
    EXPECT_NE(shown.find("賞金        13,500,000円"), std::string::npos) << shown;
    EXPECT_NE(shown.find("購入 25,000円    払戻し 64,000円"), std::string::npos) << shown;
    std::string grouped = std::to_string(static_cast<long long>(money));
    for (int i = static_cast<int>(grouped.size()) - 3; i > 0; i -= 3) grouped.insert(static_cast<size_t>(i), ",");
    EXPECT_NE(shown.find("年初 95,000,000円  →  " + grouped + "円"), std::string::npos) << shown;
    EXPECT_NE(shown.find("最優秀馬    ミナミノカゼ（3戦1勝）"), std::string::npos) << shown;

    // The leading sire of the table the year's turn rebuilt.
    const std::string table = bytesOf(dir.read(kSireEarningsFile));
    double best = -1;
    std::string leader;
    for (size_t at = 0; at + kEarningsRecordSize <= table.size(); at += kEarningsRecordSize) {
        double v;
        std::memcpy(&v, table.data() + at + 18, 8);
        if (v > best) best = v, leader = plat::sjisToUtf8(table.substr(at, 18));
    }
    while (!leader.empty() && leader.back() == ' ') leader.pop_back();
    ASSERT_FALSE(leader.empty());
    EXPECT_NE(shown.find("1位 " + leader), std::string::npos) << leader << "\n" << shown;
    EXPECT_NE(shown.find("所持金の推移"), std::string::npos);

    // The evening went on: the history has December and the new year's
    // days after it, in order, and reads back whole.
    std::vector<SeasonMonth> months;
    ASSERT_TRUE(decodeSeasonHistory(bytesOf(dir.read(kSeasonHistoryFile)), months));
    ASSERT_GE(months.size(), 6u);
    EXPECT_EQ(months[4].year, 95);
    EXPECT_EQ(months[4].month, 12);
    EXPECT_EQ(months[4].lastDay, 31);
    EXPECT_EQ(months[5].year, 96);
    EXPECT_EQ(months.back().closing, e2e::savedGame(dir).money);

    // The checker reads the history whole (the horse made up for the test
    // is no horse of the programme's, which it names); a line cut short it
    // names too.
    auto check = e2e::runProgram(std::string(TURF_BIN_DIR) + "/turfcheck", {dir.path().string()}, dir.path(), {});
    EXPECT_EQ(check.out.find("SEASON.HST"), std::string::npos) << check.out;
    const std::string text = bytesOf(dir.read(kSeasonHistoryFile));
    writeFile(dir.file(kSeasonHistoryFile), text.substr(0, text.size() - 5));
    check = e2e::runProgram(std::string(TURF_BIN_DIR) + "/turfcheck", {dir.path().string()}, dir.path(), {});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("SEASON.HST: not a whole season history"), std::string::npos) << check.out;
}

TEST(NotebookSeasonE2E, TheHistoryReadsBackWholeAfterAKill) {
    GameDir dir;
    // Ten weekends slept through, killed once the history has been seen a
    // few times, at whatever write it was doing.
    std::string sleeps;
    for (int i = 0; i < 10; ++i) sleeps += std::string(e2e::kSleepToRaceMorning) + "idle 20\n";
    const auto path = dir.file(kSeasonHistoryFile);
    int seen = 0;
    auto killed = dir.runKilledWhen(sleeps + "quit\n", [&] {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return false;
        return ++seen > 10;
    });
    EXPECT_NE(killed.status, 0) << "the run was to be killed";
    std::vector<SeasonMonth> months;
    ASSERT_TRUE(decodeSeasonHistory(bytesOf(dir.read(kSeasonHistoryFile)), months));
    ASSERT_FALSE(months.empty());

    // The next evening goes on from it: a weekend more, the page at F4 on
    // the way, and the history still whole and in step with the save.
    auto r = dir.run("idle 5\nkey F4\nuntil のシーズン（途中）\nkey x\nidle 20\n" +
                     std::string(e2e::kSleepToRaceMorning) + "quit\n");
    ASSERT_EQ(r.status, 0) << tail(r.trace);
    std::vector<SeasonMonth> after;
    ASSERT_TRUE(decodeSeasonHistory(bytesOf(dir.read(kSeasonHistoryFile)), after));
    ASSERT_GE(after.size(), months.size());
    const GameState saved = e2e::savedGame(dir);
    const SeasonMonth& last = after.back();
    EXPECT_EQ(last.closing, saved.money);
    // The day before the saved morning was the last one closed.
    int year = saved.year, month = saved.month, day = saved.day - 1;
    if (day == 0) {
        if (--month == 0) month = 12, year = (year + 99) % 100;
        static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        day = lengths[month - 1];
    }
    EXPECT_EQ(last.year, year);
    EXPECT_EQ(last.month, month);
    EXPECT_EQ(last.lastDay, day);
}

}  // namespace
