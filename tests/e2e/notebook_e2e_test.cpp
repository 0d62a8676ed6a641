// The owner's notebook, played on the real game: the function keys' screens
// at home and over the places, each visit going on in the same run.
#include <gtest/gtest.h>

#include <string>

#include <cstdio>

#include "core/game_state.h"
#include "data/horse_register.h"
#include "data/player_files.h"
#include "data/race_files.h"
#include "data/record_layout.h"
#include "platform/console.h"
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

void append(const GameDir& dir, const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen(dir.file(name).c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A filly of four that has never run, in the player's first register slot
// and alone in the stable, trained once.
void stableWithAFilly(const GameDir& dir) {
    std::string r(kHorseRecordSize, '0');
    setNumber(r.data(), horse_record::serial, 7000001);
    setText(r.data(), horse_record::name, kFilly);
    setText(r.data(), horse_record::owner, "0000");
    setText(r.data(), horse_record::ownerName, sj("プレーヤー"));
    *fieldAt(r.data(), horse_record::sex) = '2';
    setNumber(r.data(), horse_record::coat, 3);
    setNumber(r.data(), horse_record::birthYear, 92);
    for (int slot = 0; slot < 5; ++slot) setPedigreeSlotName(r.data(), slot, "");
    setText(r.data(), horse_record::pedigree5Name, "");
    append(dir, kHorseRegisterFile, r);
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
                     // The ordinary sleep past her race, then F3 again: on
                     // through the unwatched race days to February's bill.
                     + std::string(e2e::kSleepToRaceMorning) +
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
    // Her race was run on the Saturday and is in her record; the game goes
    // on from February's second race day.
    const std::string horses = fileText(dir, kTrainingHorses.name);
    ASSERT_EQ(horses.size(), 62u + 69u);
    EXPECT_TRUE(fieldBlank(horses.data() + 62, racehorse_line::plannedRace));
    const GameState g = e2e::savedGame(dir);
    EXPECT_EQ(g.month, 2);
    EXPECT_EQ(g.day, 7);
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);
}

}  // namespace
