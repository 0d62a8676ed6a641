// The owner's notebook, played on the real game: the function keys' screens
// at home and over the places, each visit going on in the same run.
#include <gtest/gtest.h>

#include <string>

#include <cstdio>

#include "core/game_state.h"
#include "platform/console.h"
#include "records/horse_register.h"
#include "records/player_files.h"
#include "records/race_files.h"
#include "records/record_layout.h"
#include "tests/e2e/run_game.h"

namespace {

using e2e::GameDir;

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(NotebookE2E, HelpOverTheHomeAndTheMapThenASleep) {
    GameDir dir;
    auto r = dir.run(
        "idle 5\nkey F1\nuntil このヘルプ\nkey x\nidle 20\n"
        // The home menu still answers, and its F1 again closes by a click.
        "key F1\nuntil 外出する・資料を見る\nidle 5\nclick 600 390\nidle 20\n"
        // Over the city map, the map's own line; the map goes on after it.
        "key Enter\nuntil 市  街\nidle 20\nkey F1\nuntil 行き先を選ぶ\nkey F1\nidle 20\n"
        "key Esc\nuntil 外出する\n" +
        std::string(e2e::kSleepToRaceMorning) + "quit\n");
    ASSERT_EQ(r.status, 0) << r.trace.substr(r.trace.size() > 4000 ? r.trace.size() - 4000 : 0);
    EXPECT_EQ(count(r.trace, "このヘルプ"), 2u * 3u);  // each row drawn with its shadow
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);
    // The x that closed the help typed nothing into the home.
    EXPECT_EQ(e2e::savedGame(dir).day, 2);
}

}  // namespace

namespace {

std::string fileText(const GameDir& dir, const std::string& name) {
    auto bytes = dir.read(name);
    return std::string(bytes.begin(), bytes.end());
}

// Into the market's local horses, the first offer bought under the name it
// proposes, and home again.
const std::string kBuyALocalHorse =
    "idle 5\nkey Enter\nuntil 市  街\nclick 105 102\nidle 25\nidle 5\nmove 636 396\nidle 5\n"
    "click 80 130\nidle 5\nmove 636 396\nidle 5\n"
    "key Down 5\nkey Enter\nidle 5\nkey Enter\nuntil 馬名入力 3000\nidle 5\nkey Enter\nidle 30\n"
    "key Enter\nidle 20\nkey Esc\nidle 20\nkey Esc\nidle 20\nkey Esc\nuntil 外出する\n";

TEST(NotebookE2E, MyStableAfterAPurchaseShowsTheHorseAndOpensItsRegistration) {
    GameDir dir;
    auto r = dir.run(kBuyALocalHorse +
                     // F2: the overview, the horse's page, its registration
                     // (the racecourse menu, left with 戻る), the page again.
                     "idle 5\nkey F2\nuntil わたしの厩舎\nidle 5\nkey Right\nuntil 最近の成績\nidle 5\n"
                     "key Enter\nuntil 戻る\nidle 5\nkey Esc\nuntil 最近の成績\nidle 5\nkey Esc\nuntil 外出する\n" +
                     std::string(e2e::kSleepToRaceMorning) + "quit\n");
    ASSERT_EQ(r.status, 0) << r.trace.substr(r.trace.size() > 6000 ? r.trace.size() - 6000 : 0);
    const std::string horses = fileText(dir, "USERHORS.DTA");
    ASSERT_EQ(horses.size(), 62u + 69u);
    std::string name = plat::sjisToUtf8(horses.substr(62, 18));
    name.erase(name.find_last_not_of(' ') + 1);
    const size_t overview = r.trace.find("わたしの厩舎");
    ASSERT_NE(overview, std::string::npos);
    EXPECT_NE(r.trace.find(name, overview), std::string::npos) << name;
    EXPECT_NE(r.trace.find("調教中の持ち馬 1頭", overview), std::string::npos);
    EXPECT_NE(r.trace.find("まだ走っていません", overview), std::string::npos);
    EXPECT_NE(r.trace.find("厩  舎", overview), std::string::npos);  // the stable's own scene
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);
}

}  // namespace

namespace {

std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }
const std::string kFilly = sj("ノートテスト");
constexpr int kNakayama = 5;

void append(const GameDir& dir, const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen(dir.file(name).c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A filly of four that has never run, in the player's first register slot
// and alone in the stable, trained once.
void stableWithAFilly(const GameDir& dir) {
    e2e::plantPlayersFilly(dir, kFilly);
    std::string line(racehorse_line::layout.length, ' ');
    markRecord(line.data(), racehorse_line::layout, true);
    setText(line.data(), racehorse_line::name, kFilly);
    setText(line.data(), racehorse_line::sex, sj("牝"));
    setText(line.data(), racehorse_line::age, sj("４歳"));
    setNumber(line.data(), racehorse_line::bodyWeight, 470);
    append(dir, kTrainingHorses.name, headerBytes(kTrainingHorses) + line);
    append(dir, kTrainingIndex.name, kFilly + "   00001 00002\r\n");
    char dates[57];
    blankTrainingDates(dates);
    setText(dates, training_dates::dirt, "941220");
    append(dir, kTrainingDates.name, headerBytes(kTrainingDates) + std::string(dates, 57));
}

// F2, the filly's page, and through the stable's registration race 3 at
// Nakayama on Saturday with the first jockey; back on her page, then home.
const std::string kBookSaturdayByF2 =
    "idle 5\nkey F2\nuntil わたしの厩舎\nidle 5\nkey Right\nuntil 最近の成績\nidle 5\nkey Enter\nidle 50\n"
    "key Down 5\nkey Enter\nidle 50\nclick 200 155\nidle 50\nclick 240 195\nidle 50\nkey Enter\n"
    "until 最近の成績\nidle 5\nkey Esc\nuntil 外出する\nidle 5\n";

TEST(NotebookE2E, ToMyNextRaceStopsOnTheBookedMorningThenAtTheMonthsBill) {
    GameDir dir;
    stableWithAFilly(dir);
    auto r = dir.run(kBookSaturdayByF2 +
                     // F3 on Friday: Saturday's morning, her race day.
                     "key F3\nuntil 次の出走へ 2000000\nidle 5\nkey x\nidle 20\n"
                     // The ordinary sleep past her race, the secretary's
                     // news of it at home, then F3 again: on through the
                     // unwatched race days to February's bill.
                     +
                     "idle 5\nkey Down\nkey Down\nkey Enter\nuntil よろしいですか\nkey Enter\n"
                     "until 見ていないレースの結果です 5000000\nidle 5\nkey Enter\nidle 20\n" +
                     // (the pointer, left on the sleep's item, parked before
                     // the home menu opens again)
                     "idle 5\nkey F3\nuntil 次の出走へ 5000000\nidle 5\nmove 600 390\nkey x\nidle 20\n" +
                     std::string(e2e::kSleepToRaceMorning) + "quit\n");
    ASSERT_EQ(r.status, 0) << r.trace.substr(r.trace.size() > 6000 ? r.trace.size() - 6000 : 0);
    const size_t booked = r.trace.find("承知しました");
    ASSERT_NE(booked, std::string::npos);
    const size_t first = r.trace.find("次の出走へ", booked);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(r.trace.find(" 1月 2日(土) 10:00  持ち馬が出走する朝です。", first), std::string::npos);
    EXPECT_NE(r.trace.find("ノートテスト が 中山3R に出走します", first), std::string::npos);
    const size_t second = r.trace.find(" 2月 6日(土) 10:00  月が替わり、今月の請求がありました。", first);
    ASSERT_NE(second, std::string::npos);
    // The bill itself, shown by the month's own work before F3 stopped.
    const size_t bill = r.trace.rfind("秘  書", second);
    ASSERT_NE(bill, std::string::npos);
    EXPECT_GT(bill, first);
    // Her race, passed by the ordinary sleep unwatched, told by the
    // secretary at home, once.
    const size_t told = r.trace.find("見ていないレースの結果です");
    ASSERT_NE(told, std::string::npos);
    EXPECT_GT(told, first);
    const size_t line = r.trace.find("ノートテスト 中山 3R", told);
    ASSERT_NE(line, std::string::npos);
    EXPECT_LT(line - told, 1000u);  // in the same dialog
    // Nothing of it told again, through the sleeps to February.
    EXPECT_LT(r.trace.rfind("ノートテスト 中山 3R"), told + 1000);
    EXPECT_LT(r.trace.rfind("見ていないレースの結果です"), told + 1000);
    // Her race was run on the Saturday; the game goes on from February's
    // second race day.
    const std::string horses = fileText(dir, kTrainingHorses.name);
    ASSERT_EQ(horses.size(), 62u + 69u);
    EXPECT_TRUE(fieldBlank(horses.data() + 62, racehorse_line::plannedRace));
    const GameState g = e2e::savedGame(dir);
    EXPECT_EQ(g.month, 2);
    EXPECT_EQ(g.day, 7);
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);
}

}  // namespace

namespace {

// The player's filly in Saturday's race 3 at Nakayama, watched: her row
// marked on the card and in the odds window, and after the race one window
// with her place, the field and her prize money as the register has them.
TEST(NotebookE2E, MyRunnerInAWatchedRaceIsMarkedAndItsPlaceTold) {
    GameDir dir;
    stableWithAFilly(dir);
    const std::string park = "move 600 390\n";
    const std::string watch =
        "key Down 2\nkey Enter\nidle 3000\n" + park + "key Esc\nidle 50\n" + park + "key Esc\nidle 50\n";
    auto r = dir.run(
        kBookSaturdayByF2 + std::string(e2e::kSleepToRaceMorning) +
        // (out by a click: the pointer stands on the sleep's item)
        "idle 50\nclick 150 255\nidle 30\nkey Down 5\nkey Enter\nidle 20\nkey Enter\nidle 30\n" + park + watch + watch +
        // The card of race 3 from the race list, then its odds.
        "key Enter\nidle 50\nclick 200 155\nidle 50\n" + park + "key Esc\nidle 30\nkey Esc\nidle 30\n" + park +
        "key Down\nkey Enter\nidle 50\n" + park + "key Esc\nidle 30\n" + park +
        // Race 3 watched: the table, the payouts, her window.
        "key Down 2\nkey Enter\nidle 3000\n" + park + "key Esc\nidle 50\n" + park +
        "key Esc\nuntil あなたの馬の成績\nidle 5\nkey x\nidle 30\n" + park +
        "key Esc\nidle 20\nkey Esc\nuntil 外出する\n" + park + std::string(e2e::kSleepToRaceMorning) + "quit\n");
    ASSERT_EQ(r.status, 0) << r.trace.substr(r.trace.size() > 6000 ? r.trace.size() - 6000 : 0);
    // Her place as the race's results record has it (the finisher trained
    // by the player).
    const std::string cards = fileText(dir, courseFileName(kNakayama, "dnm"));
    ASSERT_GE(cards.size(), size_t(3) * kRaceCardSize);
    const char* card = cards.data() + 2 * kRaceCardSize;
    const int index = raceIndex(static_cast<int>(fieldNumber(card, race_card::meetingNo)),
                                static_cast<int>(fieldNumber(card, race_card::meetingDay)), 3);
    const std::string results = fileText(dir, courseFileName(kNakayama, "ssk"));
    ASSERT_GE(results.size(), size_t(index + 1) * kResultRecordSize);
    const char* result = results.data() + size_t(index) * kResultRecordSize;
    std::string place;
    long earned = 0;
    for (int p = 0; p < kRunners; ++p) {
        const char* block = fieldAt(result, race_result::finisher, p);
        if (fieldNumber(block, finisher_block::trainerNo) != 0) continue;
        place = std::string(fieldBytes(block, finisher_block::place));
        if (p < 5)
            earned = fieldNumber(result, race_result::prize, p) * 800 +
                     fieldNumber(result, race_result::extraPrize, p) * 100;
    }
    ASSERT_EQ(place.size(), 2u);
    char line[128];
    if (place == "KO") std::snprintf(line, sizeof line, "ノートテスト 中山 3R  競走中止");
    else
        std::snprintf(line, sizeof line, "ノートテスト 中山 3R  %2d着／16頭  賞金%6ld万円", std::atoi(place.c_str()),
                      earned / 10000);
    const size_t window = r.trace.find("あなたの馬の成績");
    ASSERT_NE(window, std::string::npos);
    EXPECT_NE(r.trace.find(line, window), std::string::npos) << line;
    // Her number dark on the odds window's light bar, on her row.
    int mine = -1;
    for (int h = 0; h < kRunners; ++h)
        if (fieldBytes(fieldAt(card, race_card::runner, h), runner_entry::trainerNo) == "0000") mine = h;
    ASSERT_GE(mine, 0);
    char number[48];
    std::snprintf(number, sizeof number, "text 420 %d 0 -1 %2d\n", 34 + 72 + 16 * mine, mine + 1);
    EXPECT_NE(r.trace.find(number), std::string::npos) << number;
    // Told once: no secretary repeats a watched race at home.
    EXPECT_EQ(r.trace.find("見ていないレースの結果です"), std::string::npos);
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);
}

}  // namespace

namespace {

// The news of an unwatched race waits in the game directory: a game ended
// while the secretary tells it tells it at the next start, once.
TEST(NotebookE2E, TheNewsOfAnUnwatchedRaceWaitsForTheNextStart) {
    GameDir dir;
    stableWithAFilly(dir);
    const std::string sleep = "idle 5\nkey Down\nkey Down\nkey Enter\nuntil よろしいですか\nkey Enter\n";
    // (the second sleep by a click: the pointer stands on the item)
    auto r = dir.run(kBookSaturdayByF2 + sleep + "until 発走10:30\nidle 50\nclick 150 298\nidle 20\nkey Enter\n" +
                     "until 見ていないレースの結果です 5000000\nidle 5\nquit\n");
    ASSERT_EQ(r.status, 0) << r.trace.substr(r.trace.size() > 6000 ? r.trace.size() - 6000 : 0);
    EXPECT_GE(dir.read("OWNNEWS.TXT").size(), 10u);
    r = dir.run("until 見ていないレースの結果です\nidle 5\nkey Enter\nidle 20\n" + sleep +
                "until 発走10:30 5000000\nidle 50\nquit\n");
    ASSERT_EQ(r.status, 0) << r.trace.substr(r.trace.size() > 6000 ? r.trace.size() - 6000 : 0);
    const size_t told = r.trace.find("ノートテスト 中山 3R");
    ASSERT_NE(told, std::string::npos);
    EXPECT_LT(r.trace.rfind("見ていないレースの結果です"), told);  // once
    EXPECT_EQ(r.trace.rfind("ノートテスト 中山 3R"), r.trace.rfind("ノートテスト 中山 3R", told + 200));
    EXPECT_TRUE(dir.read("OWNNEWS.TXT").empty());
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);
}

}  // namespace
