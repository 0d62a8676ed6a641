// Save points on the real game: a kill loses no more than the action in
// progress, a file that cannot be written is told and not passed over, and
// a save file the game cannot play on is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/game_state.h"
#include "records/ordered_action.h"
#include "records/player_files.h"
#include "records/race_files.h"
#include "records/record_layout.h"
#include "tests/e2e/run_game.h"

namespace {

namespace fs = std::filesystem;
using e2e::GameDir;

TEST(SavePointsE2E, AKillAfterTheSleepRestartsOnTheRaceMorning) {
    GameDir dir;
    e2e::changeSavedGame(dir, [](GameState& g) { g.hour = 20; });
    // The sleep's save point waits for the day's programme; the kill comes
    // as soon as the save file shows the Saturday, while the game idles on.
    auto killed = dir.runKilledWhen(std::string(e2e::kSleepToRaceMorning) + "idle 100000000\n", [&] {
        auto bytes = dir.read(kSaveFileName);
        return bytes.size() == kSaveFileSize && e2e::savedGame(dir).weekday == 6;
    });
    EXPECT_EQ(killed.status, -1) << "not killed: " << killed.trace;
    EXPECT_EQ(killed.trace.find("exit "), std::string::npos);  // no shutdown of its own
    GameState g = e2e::savedGame(dir);
    EXPECT_EQ(g.day, 2);
    EXPECT_GE(g.hour, 10);  // the race morning, or a save point of the day after it
    // The day's cards were written before the save that names the day.
    bool someCard = false;
    for (int course = 0; course < kRacecourses; ++course)
        someCard = someCard || !dir.read(courseFileName(course, "dnm")).empty();
    EXPECT_TRUE(someCard);

    // The next start is where the last save point left the game: the save
    // file's own time, or the next save point's when the kill fell after
    // that save's journal entry was on the disk and before its blocks were
    // (the start finishes it first).
    auto again = dir.run("idle 5\nquit\n");
    ASSERT_EQ(again.status, 0) << again.trace;
    const std::string day = "'95年 1月 2日(土)";
    const size_t at = again.trace.find(day);
    ASSERT_NE(at, std::string::npos) << again.trace;
    int hour = -1, minute = -1;
    ASSERT_EQ(std::sscanf(again.trace.c_str() + at + day.size(), "%d:%d", &hour, &minute), 2) << again.trace;
    char hhmm[16];
    std::snprintf(hhmm, sizeof hhmm, "%02d%02d", g.hour, g.minute);
    const PostTime next = postTimeFor(hhmm);
    const bool atTheSave = hour == g.hour && minute == g.minute;
    const bool atTheNext = hour == next.hour && minute == next.minute;
    EXPECT_TRUE(atTheSave || atTheNext) << "shown " << hour << ":" << minute << ", the save file's " << g.hour << ":"
                                        << g.minute << "\n" << again.trace;
}

TEST(SavePointsE2E, FilesThatCannotBeWrittenAreToldAndTheGameGoesOn) {
    // Every racecourse's card file read-only: the race morning's programme
    // cannot write them; the game says so, names the file and plays on. The
    // last save goes through, but the run lost a write: status 1, and the
    // console names the first file that failed.
    GameDir dir;
    e2e::changeSavedGame(dir, [](GameState& g) { g.hour = 20; });
    for (int course = 0; course < kRacecourses; ++course) {
        const fs::path card = dir.file(courseFileName(course, "dnm"));
        if (!fs::exists(card)) std::ofstream{card};
        fs::permissions(card, fs::perms::owner_read);
    }
    auto r = dir.run(std::string(e2e::kSleepToRaceMorning) + "idle 50\nkey Enter\nidle 50\nquit\n");
    EXPECT_EQ(r.status, 1) << r.trace;
    EXPECT_NE(r.trace.find(".dnm を書き込めませんでした。"), std::string::npos) << r.trace;
    const size_t firstError = r.trace.find("\nerror ");
    ASSERT_NE(firstError, std::string::npos);
    EXPECT_NE(r.trace.find(".dnm Permission denied\n"), std::string::npos) << r.trace;
    EXPECT_EQ(e2e::savedGame(dir).weekday, 6);  // the save itself was written
    EXPECT_NE(r.trace.find("\nexit 1\n"), std::string::npos) << r.trace;
    const std::string firstFile = r.trace.substr(firstError + 7, r.trace.find(' ', firstError + 7) - firstError - 7);
    EXPECT_NE(r.err.find("書き込めなかったファイルがあります（最初は " + firstFile + "）"), std::string::npos) << r.err;
}

TEST(SavePointsE2E, ASaveFileThatCannotBeWrittenEndsWithStatusOne) {
    GameDir dir;
    fs::permissions(dir.file(kSaveFileName), fs::perms::owner_read);
    auto before = dir.read(kSaveFileName);
    auto r = dir.run("idle 5\nquit\n");
    EXPECT_EQ(r.status, 1) << r.trace;
    EXPECT_NE(r.trace.find("error save001.usr Permission denied\nexit 1\n"), std::string::npos) << r.trace;
    EXPECT_NE(r.err.find("save001.usr を書き込めませんでした"), std::string::npos) << r.err;
    EXPECT_EQ(dir.read(kSaveFileName), before);
}

TEST(SavePointsE2E, DamagedSavesAreRefusedAndNothingIsWritten) {
    struct Case {
        const char* what;
        size_t size;  // bytes kept of the file (0 with remove: no file)
        bool remove;
        void (*change)(GameState&);
        const char* told;
    } cases[] = {
        {"missing", 0, true, nullptr, "がありません"},
        {"empty", 0, false, nullptr, "が短すぎます"},
        {"29 bytes", 29, false, nullptr, "が短すぎます"},
        {"NaN money", kSaveFileSize, false, [](GameState& g) { g.money = std::nan(""); }, "の現金が数ではありません"},
        {"infinite money", kSaveFileSize, false,
         [](GameState& g) { g.money = std::numeric_limits<double>::infinity(); }, "の現金が数ではありません"},
        {"month 13", kSaveFileSize, false, [](GameState& g) { g.month = 13; }, "の日付がありえない値です"},
        {"32 January", kSaveFileSize, false,
         [](GameState& g) {
             g.month = 1;
             g.day = 32;
         },
         "の日付がありえない値です"},
        {"25 o'clock", kSaveFileSize, false, [](GameState& g) { g.hour = 25; }, "の時刻がありえない値です"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        if (c.change) e2e::changeSavedGame(dir, c.change);
        if (c.remove) {
            fs::remove(dir.file(kSaveFileName));
        } else if (c.size < kSaveFileSize) {
            fs::resize_file(dir.file(kSaveFileName), c.size);
        }
        const std::string bytesBefore = [&] {
            auto v = dir.read(kSaveFileName);
            return std::string(v.begin(), v.end());
        }();
        auto r = dir.run("idle 5\nquit\n");
        EXPECT_EQ(r.status, 255) << r.trace;
        EXPECT_NE(r.out.find(std::string("セーブファイル save001.usr ") + c.told), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("./play.sh"), std::string::npos) << r.out;
        EXPECT_EQ(fs::exists(dir.file(kSaveFileName)), !c.remove);
        auto after = dir.read(kSaveFileName);
        EXPECT_EQ(std::string(after.begin(), after.end()), bytesBefore);
        EXPECT_EQ(r.trace.find("\ntext "), std::string::npos) << "the home was drawn";
    }
}

// The whole save as the game holds it, changed and written back.
void changeWholeSave(const GameDir& dir, const std::function<void(GameState&)>& change) {
    GameState g = e2e::savedWhole(dir);
    change(g);
    uint8_t bytes[kSaveFileSize];
    encodeSaveFile(g, bytes);
    std::ofstream(dir.file(kSaveFileName), std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Every field of the save is checked before play: a serial counter the
// register's seven digits cannot hold or that the register has used, tickets
// below zero or above the keypad's five digits, a ledger that is not a
// number. Each is refused naming the field, and nothing is written.
TEST(SavePointsE2E, SavesAreCheckedWhole) {
    struct Case {
        const char* what;
        void (*change)(GameState&);
        const char* told;  // nullptr: the save plays
    } cases[] = {
        {"serial 2^31-1", [](GameState& g) { g.nextHorseSerial = 2147483647; }, "の次の馬の登録番号がありえない値です"},
        {"serial 10,000,000", [](GameState& g) { g.nextHorseSerial = 10000000; },
         "の次の馬の登録番号がありえない値です"},
        {"serial -5", [](GameState& g) { g.nextHorseSerial = -5; }, "の次の馬の登録番号がありえない値です"},
        {"serial of the register's newest horse", [](GameState& g) { g.nextHorseSerial = 1009431; },
         "の次の馬の登録番号が、競走馬の登録簿 KYOSOBA.DTA にもう使われています"},
        {"serial 9,999,999", [](GameState& g) { g.nextHorseSerial = 9999999; }, nullptr},
        {"a stake of -5", [](GameState& g) { g.tickets[0][0][36] = -5; }, "の馬券の枚数がありえない値です"},
        {"a stake of 100,000", [](GameState& g) { g.tickets[3][1][119] = 100000; }, "の馬券の枚数がありえない値です"},
        {"a stake of 99,999", [](GameState& g) { g.tickets[3][1][119] = 99999; }, nullptr},
        {"a NaN prize", [](GameState& g) { g.ledger[kLedgerPrizes][kIncome] = std::nan(""); },
         "の収支表が数ではありません"},
        {"an infinite total",
         [](GameState& g) { g.ledger[kLedgerTotal][kBalance] = -std::numeric_limits<double>::infinity(); },
         "の収支表が数ではありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        changeWholeSave(dir, c.change);
        const auto before = dir.read(kSaveFileName);
        auto r = dir.run("idle 5\nquit\n");
        if (!c.told) {
            EXPECT_EQ(r.status, 0) << r.trace;
            continue;
        }
        EXPECT_EQ(r.status, 255) << r.trace;
        EXPECT_NE(r.out.find(std::string("セーブファイル save001.usr ") + c.told), std::string::npos) << r.out;
        EXPECT_EQ(dir.read(kSaveFileName), before);
        EXPECT_EQ(r.trace.find("\ntext "), std::string::npos) << "the home was drawn";
    }
}

// The work a day change left beside the save is taken only as far as a day
// change could have left it, and only with its own save: bits of work the
// game finds again itself (a game over) are dropped, bits that do not fit
// the saved date or a year already turned refuse the start, and bits kept
// with another save are not read.
TEST(SavePointsE2E, PendingEventsAreTakenOnlyAsADayChangeLeavesThem) {
    struct Case {
        const char* what;
        uint8_t bits;
        void (*change)(GameState&);  // the save the bits are kept with
        bool refused;
        const char* shown;  // in the trace when it plays
    } cases[] = {
        // The new game's 1 January '95: the jockeys' year of '95 is closed.
        {"the year again on 1 January", 1u << kEventNewYear, nullptr, true, nullptr},
        {"a programme on a Wednesday", 1u << kEventRaceProgramme,
         [](GameState& g) {
             g.day = 6;
             g.weekday = 3;
         },
         true, nullptr},
        {"the month's bill on the 20th", 1u << kEventMonthlyFees,
         [](GameState& g) {
             g.day = 20;
             g.weekday = 3;
         },
         true, nullptr},
        // A game holding 100 million: the cash display finds no game over.
        {"a game over", 1u << kEventGameOver, nullptr, false, "自  宅"},
        // The bill a day change left on 1 January is paid.
        {"the month's bill on the 1st", 1u << kEventMonthlyFees, nullptr, false, "今月の預託料"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        if (c.change) e2e::changeSavedGame(dir, c.change);
        const auto save = dir.read(kSaveFileName);
        std::string kept = "TFP1";
        kept += static_cast<char>(c.bits);
        kept.append(save.begin(), save.end());
        std::ofstream(dir.file(kPendingEventsFile), std::ios::binary) << kept;
        auto r = dir.run("idle 200\nquit\n");
        if (c.refused) {
            EXPECT_EQ(r.status, 255) << r.trace;
            EXPECT_NE(r.out.find("PENDING.EVT の日替わりの処理が、セーブファイルの日付にあいません"), std::string::npos)
                << r.out;
            EXPECT_EQ(dir.read(kSaveFileName), save);
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.trace;
        EXPECT_EQ(r.trace.find("ゲームオーバー"), std::string::npos) << r.trace;
        EXPECT_NE(r.trace.find(c.shown), std::string::npos) << r.trace;
    }
}

TEST(SavePointsE2E, ShortAndLongSavesStillLoad) {
    // 30 bytes: no tickets, the ledger from the money; 3,902: tickets kept;
    // a longer file: its first 4,118 bytes.
    for (size_t size : {kBlockASize, kBlockASize + kBlockBSize, kSaveFileSize + 1}) {
        SCOPED_TRACE(size);
        GameDir dir;
        e2e::changeSavedGame(dir, [](GameState& g) { g.money = 12345.0; });
        auto bytes = dir.read(kSaveFileName);
        bytes.resize(size, 0x55);
        {
            std::ofstream out(dir.file(kSaveFileName), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        auto r = dir.run("idle 5\nquit\n");
        EXPECT_EQ(r.status, 0) << r.trace;
        EXPECT_NE(r.trace.find("12,345円"), std::string::npos);
        auto saved = dir.read(kSaveFileName);
        ASSERT_EQ(saved.size(), kSaveFileSize);
        GameState g;
        decodeBlockC(g, saved.data() + kBlockASize + kBlockBSize);
        if (size == kBlockASize) {
            EXPECT_EQ(g.ledger[kLedgerOpeningCash][kIncome], 12345.0);
        }
        if (size > kSaveFileSize) {
            EXPECT_EQ(std::memcmp(saved.data(), bytes.data(), kBlockASize), 0);
        }
    }
}

}  // namespace

namespace {

// The month's bill is paid and saved before its sheet is read: a game ended
// while the sheet is open has paid the month.
TEST(SavePointsE2E, AGameEndedDuringTheMonthsBillHasPaidIt) {
    GameDir dir;
    // Three horses in training: the player's file, header and three lines.
    {
        std::string bytes(static_cast<size_t>(kTrainingHorses.headerLength), ' ');
        bytes += std::string(3u * static_cast<size_t>(kTrainingHorses.layout->length), ' ');
        std::ofstream(dir.file(kTrainingHorses.name), std::ios::binary) << bytes;
    }
    e2e::changeSavedGame(dir, [](GameState& g) {
        g.day = 31;
        g.weekday = 0;  // 31 January '95 is a Sunday
        g.hour = 23;
        g.minute = 59;
        g.waitCount = 1;
    });
    const double before = e2e::savedGame(dir).money;
    auto r = dir.run("idle 5\nuntil 今月の預託料\nquit\n");
    ASSERT_EQ(r.status, 0) << r.trace;
    const GameState g = e2e::savedGame(dir);
    EXPECT_EQ(g.month, 2);
    EXPECT_EQ(g.money, before - 3 * 400000.0);
}

}  // namespace

namespace {

// The year of the result that each racecourse racing today holds for its
// race 1 (its conditions file keeps the latest running), by racecourse.
std::map<int, long> firstRaceYears(const GameDir& dir) {
    std::map<int, long> years;
    for (int course = 0; course < kRacecourses; ++course) {
        const auto cards = dir.read(courseFileName(course, "dnm"));
        if (cards.size() < static_cast<size_t>(kRaceCardSize)) continue;
        const char* card = reinterpret_cast<const char*>(cards.data());
        const int index = raceIndex(static_cast<int>(fieldNumber(card, race_card::meetingNo)),
                                    static_cast<int>(fieldNumber(card, race_card::meetingDay)), 1);
        const auto results = dir.read(courseFileName(course, "ssk"));
        const size_t at = static_cast<size_t>(index) * kResultRecordSize;
        if (results.size() < at + kResultRecordSize) continue;
        years[course] = fieldNumber(reinterpret_cast<const char*>(results.data()) + at, race_result::year);
    }
    return years;
}

// While the races of a post time are settled the game is saved with the
// clock past that post time (the payouts are save points); a game ended
// there comes back with those races still to settle, and settles them at
// the start, leaving alone those that were settled before.
TEST(SavePointsE2E, RacesOfAPostTimeLeftUnsettledByAnEndedGameAreSettledAtTheStart) {
    GameDir dir;
    e2e::raceMorning(dir);
    // What a kill after the first payout of 10:30 leaves: the saved clock
    // past race 1's post time, race 1 not run anywhere.
    e2e::changeSavedGame(dir, [](GameState& g) { g.minute = 30; });
    const std::map<int, long> before = firstRaceYears(dir);
    ASSERT_FALSE(before.empty());
    for (const auto& [course, year] : before) ASSERT_NE(year, 95) << course;

    auto r = dir.run("idle 50\nquit\n");
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_NE(r.trace.find("レース結果更新中"), std::string::npos);
    const std::map<int, long> after = firstRaceYears(dir);
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [course, year] : after) EXPECT_EQ(year, 95) << "race 1 run at racecourse " << course;

    // Started again at 10:30: everything is settled, nothing runs twice.
    std::map<int, std::vector<unsigned char>> files;
    for (const auto& [course, year] : after) files[course] = dir.read(courseFileName(course, "ssk"));
    const auto register_ = dir.read("KYOSOBA.DTA");
    r = dir.run("idle 50\nquit\n");
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_EQ(r.trace.find("レース結果更新中"), std::string::npos);
    for (const auto& [course, bytes] : files) EXPECT_EQ(dir.read(courseFileName(course, "ssk")), bytes) << course;
    EXPECT_EQ(dir.read("KYOSOBA.DTA"), register_);
}

}  // namespace

namespace {

// A purchase whose files cannot be written (the ranch's mare file left
// read-only): the game says which file, says it stops, and ends with status
// 1, the save as it was and the purchase's journal kept. While the file
// still cannot be written, a start refuses to play on; once it can, the
// start finishes the purchase, and the evening goes on from there.
std::string journal(const GameDir& dir) {
    const auto bytes = dir.read("ACTION.JNL");
    return std::string(bytes.begin(), bytes.end());
}

TEST(SavePointsE2E, APurchaseThatCannotBeFinishedStopsTheGameUntilItCanBe) {
    GameDir dir;
    e2e::changeSavedGame(dir, [](GameState& g) {
        g.month = 5, g.hour = 12;
        g.waitCount = 99;  // a script takes well under a game minute
    });
    const GameState start = e2e::savedGame(dir);
    const auto saveBefore = dir.read(kSaveFileName);
    const fs::path mares = dir.file(kMares.name);
    std::ofstream{mares};
    fs::permissions(mares, fs::perms::owner_read);
    const std::string park = "idle 5\nmove 636 396\nidle 5\n";
    const std::string toMarket = "idle 5\nkey Enter\nuntil 市  街\nclick 105 102\nidle 25\n" + park;
    const std::string buyFirstMare =
        "click 80 170\n" + park + "click 190 138\n" + park + "key Down 5\nkey Enter\nidle 5\nkey Enter\n";
    auto r = dir.run(toMarket + buyFirstMare + "idle 20\nkey Enter\nidle 20\nkey Enter\nidle 20\nkey Enter\nquit\n");
    EXPECT_EQ(r.status, 1) << r.trace.substr(0, 3000);
    EXPECT_NE(r.trace.find("USERMARE.DTA Permission denied"), std::string::npos) << r.trace.substr(0, 3000);
    EXPECT_NE(r.trace.find("書き込みが終わらない処理が残り"), std::string::npos);
    EXPECT_TRUE(heldAction(journal(dir)));
    EXPECT_EQ(dir.read(kSaveFileName), saveBefore);

    auto refused = dir.run("idle 5\nkey Enter\nidle 5\nkey Enter\nidle 5\nquit\n");
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.trace.find("fatal 前回の処理を完了できません（ACTION.JNL）"), std::string::npos)
        << refused.trace.substr(0, 2000);
    EXPECT_EQ(dir.read(kSaveFileName), saveBefore);
    EXPECT_TRUE(heldAction(journal(dir)));

    fs::permissions(mares, fs::perms::owner_read | fs::perms::owner_write);
    auto again = dir.run("idle 5\nkey Enter\nuntil 市  街\nidle 200\nquit\n");
    ASSERT_EQ(again.status, 0) << again.trace.substr(0, 2000);
    EXPECT_FALSE(heldAction(journal(dir)));
    EXPECT_EQ(dir.read(kMares.name).size(), static_cast<size_t>(kMares.headerLength + kMares.layout->length));
    const GameState end = e2e::savedGame(dir);
    EXPECT_LT(end.money, start.money);  // paid, once, with the mare at the ranch
    EXPECT_NE(again.trace.find("市  街"), std::string::npos) << "the evening goes on";
    auto check = e2e::runProgram(std::string(TURF_BIN_DIR) + "/turfcheck", {dir.path().string()}, dir.path(), {});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}

}  // namespace
