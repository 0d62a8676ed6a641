// The stable on the real game: a horse of the player's files registered for
// Saturday's race with a jockey runs there with him; a horse running today
// is told; the only horse retired as a riding horse leaves no files and
// pays; a rest that has ended is announced on entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/game_state.h"
#include "platform/console.h"
#include "records/horse_register.h"
#include "records/ordered_action.h"
#include "records/player_files.h"
#include "records/race_files.h"
#include "records/record_layout.h"
#include "tests/e2e/run_game.h"

namespace {

using e2e::GameDir;

std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }

const std::string kName = sj("ステイブルテスト");
constexpr int kNakayama = 5;

void append(const GameDir& dir, const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen(dir.file(name).c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string text(const GameDir& dir, const std::string& name) {
    auto bytes = dir.read(name);
    return std::string(bytes.begin(), bytes.end());
}

// A filly of four that has never run, in the player's first register slot
// and alone in the stable; her training column and rest field as given.
void stableWithOneHorse(const GameDir& dir, const std::string& column = "", const std::string& restEnds = "") {
    e2e::plantPlayersFilly(dir, kName);

    std::string line(racehorse_line::layout.length, ' ');
    markRecord(line.data(), racehorse_line::layout, true);
    setText(line.data(), racehorse_line::name, kName);
    setText(line.data(), racehorse_line::sex, sj("牝"));
    setText(line.data(), racehorse_line::age, sj("４歳"));
    setNumber(line.data(), racehorse_line::bodyWeight, 470);
    setText(line.data(), racehorse_line::training, column);
    append(dir, kTrainingHorses.name, headerBytes(kTrainingHorses) + line);
    append(dir, kTrainingIndex.name, kName + "   00001 00002\r\n");  // the name padded to 18 bytes
    char dates[57];
    blankTrainingDates(dates);
    setText(dates, training_dates::restEnds, restEnds);
    setText(dates, training_dates::dirt, "941220");
    append(dir, kTrainingDates.name, headerBytes(kTrainingDates) + std::string(dates, 57));
}

// From home to the stable's trainer.
const std::string kToStable = "idle 5\nkey Enter\nuntil 市  街\nidle 20\nclick 518 330\nidle 50\n";
// The trainer's n-th button and the first horse of the list.
std::string firstHorseFor(int button) {
    return "key Down " + std::to_string(button) + "\nkey Enter\nidle 50\nclick 100 185\nidle 50\n";
}

TEST(StableE2E, ARegisteredHorseRunsOnSaturdayWithItsJockey) {
    GameDir dir;
    stableWithOneHorse(dir);
    // Friday 1 January: race 3 at Nakayama on Saturday (a newcomers' race
    // for four-year-olds), jockey 1 of the list, agreed; then home and to
    // sleep until the race morning, and out to the stable again (the pointer
    // is left over the home menu, so by clicks).
    const std::string script = kToStable + firstHorseFor(1) +
                               "key Down 5\nkey Enter\nidle 50\n"
                               "click 200 155\nidle 50\n"
                               "click 240 195\nidle 50\nkey Enter\nidle 30\n"
                               "key Esc\nidle 20\nkey Esc\nidle 20\nkey Esc\nuntil 外出する\n"
                               "key Down 2\nkey Enter\nuntil よろしいですか\nkey Enter\nuntil 発走10:30\nidle 50\n" +
                               "click 150 255\nidle 30\nclick 518 330\nidle 50\n" + firstHorseFor(1) +
                               "key Enter\nidle 20\nquit\n";
    auto r = dir.run(script);
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_NE(r.trace.find("承知しました"), std::string::npos) << r.trace;

    const std::string horses = text(dir, kTrainingHorses.name);
    ASSERT_EQ(horses.size(), 62u + 69u);
    const char* line = horses.data() + 62;
    const std::string jockey = sj(" 早瀬　翔 ");
    EXPECT_EQ(fieldBytes(line, racehorse_line::plannedRace), bookingKey(kNakayama, 1, 2, 3));
    EXPECT_EQ(fieldBytes(line, racehorse_line::jockey), jockey);
    EXPECT_EQ(line[39], ',');
    EXPECT_EQ(line[56], ',');

    // The programme put her into race 3 with that jockey, in the player's stable.
    const std::string cards = text(dir, courseFileName(kNakayama, "dnm"));
    ASSERT_GE(cards.size(), size_t(3) * kRaceCardSize);
    const char* card = cards.data() + 2 * kRaceCardSize;
    int found = -1;
    for (int p = 0; p < kRunners; ++p)
        if (fieldText(fieldAt(card, race_card::runner, p), runner_entry::horseName) == kName) found = p;
    ASSERT_GE(found, 0) << "not in the field of race 3";
    const char* runner = fieldAt(card, race_card::runner, found);
    EXPECT_EQ(fieldBytes(runner, runner_entry::jockeyNo), "0001");
    EXPECT_EQ(fieldText(runner, runner_entry::jockeyName), sj("早瀬　翔"));
    EXPECT_EQ(fieldBytes(runner, runner_entry::trainerNo), "0000");
    EXPECT_EQ(fieldBytes(runner, runner_entry::serial), "7000001");

    // On the race day the stable lad says she runs today.
    EXPECT_NE(r.trace.find("本日出走です"), std::string::npos) << r.trace;

    // The trainer's buttons, every label centred in them; the jockey list's
    // title in words, without the commas of its first record.
    e2e::expectCentredLabels(r.trace, {"日  程", "出馬登録", "調  教", "休  養", "騎手行動", "引  退", "戻  る"});
    bool jockeyTitle = false;
    for (const e2e::DrawnText& t : e2e::drawnTexts(r.trace))
        if (t.text.find("騎    手") != std::string::npos && t.text.find("所属") != std::string::npos) {
            jockeyTitle = true;
            EXPECT_EQ(t.text.find(','), std::string::npos) << t.text;
            EXPECT_NE(t.text.find("氏      名"), std::string::npos) << t.text;
        }
    EXPECT_TRUE(jockeyTitle) << "the jockey list was not shown";
}

TEST(StableE2E, RetiringTheOnlyHorseSellsHerAndLeavesNoFiles) {
    GameDir dir;
    stableWithOneHorse(dir);
    const long slot = long(kFirstPlayerSlot) * kHorseRecordSize;
    // Retire, agree; the announcement closes by itself. Then the exclusive
    // jockey's talk after an activity must wait for the player: a long idle
    // does not close it.
    auto r = dir.run(kToStable + firstHorseFor(5) + "key Enter\nuntil 乗馬になりました\nidle 6000\n" +
                     "key Down 4\nkey Enter\nidle 30\nkey Enter\nidle 30\nkey Enter\nidle 30\n" +
                     "idle 20000\nshot after.png\nkey Enter\nidle 30\nkey Esc\nidle 30\nkey Esc\nuntil 市  街\n" +
                     "key Esc\nuntil 外出する\nquit\n");
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_NE(r.trace.find("引退後は乗馬になります。"), std::string::npos);
    for (const char* name : {"USERHORS.DTA", "USERHORS.IDX", "USERHORS.URA"})
        EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    const std::string reg = text(dir, kHorseRegisterFile);
    ASSERT_EQ(reg.size(), size_t(slot + kHorseRecordSize));
    EXPECT_EQ(reg.substr(slot), std::string(kHorseRecordSize, ' '));
    EXPECT_EQ(e2e::savedGame(dir).money, 100000000.0 + 800000.0);
    EXPECT_FALSE(heldAction(text(dir, "ACTION.JNL")));
    const size_t talk = r.trace.rfind(" 専属騎手 ");
    const size_t shot = r.trace.find("shot after.png");
    ASSERT_NE(talk, std::string::npos) << r.trace;
    ASSERT_LT(talk, shot);
    EXPECT_EQ(r.trace.substr(talk, shot - talk).find("通常訓練"), std::string::npos)
        << "the jockey's talk closed by itself after the announcement";
    // The activity is dated in the jockey's file once he has had his say.
    EXPECT_EQ(text(dir, "KISHU.URA").substr(43, 7), "950101 ");
}

TEST(StableE2E, ARestThatHasEndedIsAnnouncedOnEntry) {
    GameDir dir;
    stableWithOneHorse(dir, sj("放  牧"), "950101");
    auto r = dir.run(kToStable + "key Enter\nidle 20\nkey Esc\nuntil 市  街\nkey Esc\nuntil 外出する\nquit\n");
    ASSERT_EQ(r.status, 0) << r.trace;
    // The name and four blanks, then the sentence.
    EXPECT_NE(r.trace.find("ステイブルテスト      \n"), std::string::npos) << r.trace;
    EXPECT_NE(r.trace.find("が休養から復帰しました"), std::string::npos) << r.trace;
    const std::string horses = text(dir, kTrainingHorses.name);
    const std::string dates = text(dir, kTrainingDates.name);
    ASSERT_EQ(dates.size(), 57u * 2);
    EXPECT_EQ(fieldBytes(horses.data() + 62, racehorse_line::training), "      ");
    EXPECT_EQ(dates.substr(57, 13), std::string(13, ' '));
    EXPECT_EQ(fieldBytes(dates.data() + 57, training_dates::dirt), "941220");
}

}  // namespace
