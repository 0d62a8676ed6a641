// The replay of the last watched race on the real game: F5 at home runs the
// race again with its finish, and the evening goes on as if it had not been
// shown (the same run without F5 leaves the same files, byte for byte).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/game_state.h"
#include "tests/e2e/run_game.h"

namespace {

using e2e::GameDir;

// The last race of the day: the clock just before 17:30, at the first
// racecourse, watched; the result table and the payouts closed; home.
const std::string kWatchTheLastRace =
    "idle 5\nkey Enter\nuntil 市  街\nkey Down 5\nkey Enter\nidle 20\nkey Enter\nidle 30\n"
    "key Down 2\nkey Enter\nidle 3000\nkey Esc\nidle 50\nkey Esc\nidle 50\n"
    "key Esc\nidle 20\nkey Esc\nuntil 外出する\n";

void lastRaceOfTheDay(const GameDir& dir) {
    e2e::raceMorning(dir);
    e2e::changeSavedGame(dir, [](GameState& g) {
        g.hour = 17;
        g.minute = 20;
        g.waitCount = 1;
    });
}

std::map<std::string, std::string> filesOf(const GameDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (name == "TMPFILE" || name.find("trace") != std::string::npos || name.find("script") != std::string::npos)
            continue;
        auto bytes = dir.read(name);
        files[name] = std::string(bytes.begin(), bytes.end());
        // A journal done with keeps the old frames of its logs (each drawn
        // with a salt of its own) behind its empty mark: only the mark counts.
        if (name == "ACTION.JNL") files[name].resize(std::min<size_t>(files[name].size(), 4));
    }
    return files;
}

TEST(NotebookReplayE2E, F5ShowsTheWatchedRaceAgainAndChangesNothing) {
    GameDir replayed, plain;
    lastRaceOfTheDay(replayed);
    lastRaceOfTheDay(plain);
    const std::string sleep = std::string(e2e::kSleepToRaceMorning) + "quit\n";
    auto r = replayed.run(kWatchTheLastRace + "key F5\nuntil レースの再生\nidle 10\nkey Enter\nidle 20\n" + sleep);
    ASSERT_EQ(r.status, 0) << r.trace.substr(r.trace.size() > 4000 ? r.trace.size() - 4000 : 0);
    auto p = plain.run(kWatchTheLastRace + sleep);
    ASSERT_EQ(p.status, 0) << p.trace.substr(p.trace.size() > 4000 ? p.trace.size() - 4000 : 0);
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);

    // The finish shown is the record's: its first place's horse number.
    const auto record = replayed.read("LASTRACE.DAT");
    const std::string text(record.begin(), record.end());
    const size_t finish = text.find("\nfinish ");
    ASSERT_NE(finish, std::string::npos) << text.substr(0, 400);
    const int winner = std::stoi(text.substr(finish + 8)) + 1;
    char first[32];
    std::snprintf(first, sizeof first, " 1着  %2d番", winner);
    EXPECT_NE(r.trace.find(first, r.trace.find("レースの再生")), std::string::npos) << first;

    // Home again after it, then the night's sleep: every file as without it.
    const auto withReplay = filesOf(replayed), without = filesOf(plain);
    ASSERT_EQ(withReplay.size(), without.size());
    for (const auto& [name, bytes] : without) {
        auto it = withReplay.find(name);
        ASSERT_NE(it, withReplay.end()) << name;
        EXPECT_TRUE(it->second == bytes) << name << " differs after the replay";
    }
    EXPECT_EQ(e2e::savedGame(replayed).day, e2e::savedGame(plain).day);
    // The record, and the season history beside it, as the checker reads them.
    auto check =
        e2e::runProgram(std::string(TURF_BIN_DIR) + "/turfcheck", {replayed.path().string()}, replayed.path(), {});
    EXPECT_EQ(check.status, 0) << check.out;
}

TEST(NotebookReplayE2E, F5BeforeAnyRaceSaysSoAndTheHomeGoesOn) {
    GameDir dir;
    auto r = dir.run("idle 5\nkey F5\nuntil まだ観戦したレース\nkey x\nidle 20\n" +
                     std::string(e2e::kSleepToRaceMorning) + "quit\n");
    ASSERT_EQ(r.status, 0) << r.trace.substr(r.trace.size() > 4000 ? r.trace.size() - 4000 : 0);
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("LASTRACE.DAT")));
}

}  // namespace
