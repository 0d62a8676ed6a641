// A new game after an ending on the real game: an ended save offers, at the
// start, to keep it aside beside its directory and begin anew from the data
// set (the new game then played on in the same run), or its ending again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "tests/e2e/run_game.h"

namespace {

namespace fs = std::filesystem;
using e2e::GameDir;

std::string tail(const std::string& trace) { return trace.substr(trace.size() > 4000 ? trace.size() - 4000 : 0); }

// The directories beside dir whose names begin with its own and a dot.
std::vector<fs::path> keptBeside(const GameDir& dir) {
    std::vector<fs::path> kept;
    const std::string prefix = dir.path().filename().string() + ".";
    for (const auto& e : fs::directory_iterator(dir.path().parent_path()))
        if (e.path().filename().string().rfind(prefix, 0) == 0) kept.push_back(e.path());
    return kept;
}

struct RemoveKept {
    const GameDir& dir;
    ~RemoveKept() {
        std::error_code ec;
        for (const auto& p : keptBeside(dir)) fs::remove_all(p, ec);
    }
};

TEST(NotebookNewGameE2E, ABankruptGameIsKeptAsideAndANewOnePlayedOn) {
    GameDir dir;
    RemoveKept cleanup{dir};
    e2e::changeSavedGame(dir, [](GameState& g) {
        g.money = -1.0;
        g.month = 7;
    });
    const GameState fresh = [] {
        GameDir pristine;
        return e2e::savedGame(pristine);
    }();
    auto r = dir.run("until 新しいゲームを始める\nidle 5\nkey Down\nkey Enter\nuntil 外出する\nidle 20\n" +
                     std::string(e2e::kSleepToRaceMorning) + "quit\n");
    ASSERT_EQ(r.status, 0) << tail(r.trace);
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);
    EXPECT_EQ(r.trace.find("ゲームオーバー\n"), std::string::npos) << "no ending shown";

    // The ended game beside it, whole and as it was saved, with its date.
    const auto kept = keptBeside(dir);
    ASSERT_EQ(kept.size(), 1u);
    const std::string name = kept[0].filename().string();
    EXPECT_EQ(name.size(), dir.path().filename().string().size() + 11) << name;  // ".YYYY-MM-DD"
    GameState old;
    {
        std::ifstream in(kept[0] / kSaveFileName, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), static_cast<size_t>(kBlockASize));
        decodeBlockA(old, bytes.data());
    }
    EXPECT_EQ(old.money, -1.0);
    EXPECT_EQ(old.month, 7);
    EXPECT_TRUE(fs::exists(kept[0] / "KYOSOBA.DTA"));

    // The new game in its place, played to its first race morning.
    const GameState now = e2e::savedGame(dir);
    EXPECT_EQ(now.money, fresh.money);
    EXPECT_EQ(now.year, fresh.year);
    EXPECT_EQ(now.month, fresh.month);
    EXPECT_GT(now.day, fresh.day);
    EXPECT_EQ(now.hour, 10);
}

TEST(NotebookNewGameE2E, TheEndingAgainLeavesTheGameWhereItIs) {
    GameDir dir;
    RemoveKept cleanup{dir};
    e2e::changeSavedGame(dir, [](GameState& g) { g.money = -1.0; });
    auto r = dir.run(
        "until 新しいゲームを始める\nidle 5\nkey Enter\nuntil ゲームオーバー\nidle 20\nkey Enter\nuntil 終ります\nkey "
        "Enter\nidle 200\n");
    ASSERT_EQ(r.status, 0) << tail(r.trace);
    EXPECT_TRUE(keptBeside(dir).empty());
    EXPECT_EQ(e2e::savedGame(dir).money, -1.0);
}

// play.sh --new's part: the game directory kept aside by the date of its
// save, a second one of the same day numbered, a game running there left.
TEST(NotebookNewGameE2E, PlayShKeepsTheGameAsideUnlessItIsRunning) {
    GameDir dir;
    RemoveKept cleanup{dir};
    const fs::path game = dir.path();
    auto keep = [&] {
        return e2e::runProgram(
            "/bin/bash",
            {"-c", "source \"$1/scripts/common.sh\" && keep_game_aside \"$2\"", "keep", TURF_SOURCE_DIR, game.string()},
            game.parent_path(), {});
    };
    // The save last written on 3 May 2026 (local time).
    std::tm may{};
    may.tm_year = 126, may.tm_mon = 4, may.tm_mday = 3, may.tm_hour = 12;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&may));
    fs::last_write_time(game / kSaveFileName,
                        fs::file_time_type::clock::now() + (when - std::chrono::system_clock::now()));

    // A game holding its lock: refused, nothing moved.
    {
        const int fd = ::open((game / "TURFHOLD.LCK").c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0);
        auto refused = keep();
        ::close(fd);
        EXPECT_EQ(refused.status, 1) << refused.out << refused.err;
        EXPECT_NE(refused.err.find("is running"), std::string::npos) << refused.err;
        EXPECT_TRUE(fs::exists(game / kSaveFileName));
        EXPECT_TRUE(keptBeside(dir).empty());
    }

    auto first = keep();
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(fs::exists(game.string() + ".2026-05-03/" + kSaveFileName)) << first.out;
    EXPECT_FALSE(fs::exists(game));
    // Another game of the same day under the same name: numbered.
    fs::create_directory(game);
    fs::copy_file(game.string() + ".2026-05-03/" + kSaveFileName, game / kSaveFileName);
    fs::last_write_time(game / kSaveFileName,
                        fs::file_time_type::clock::now() + (when - std::chrono::system_clock::now()));
    auto second = keep();
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(fs::exists(game.string() + ".2026-05-03.2/" + kSaveFileName)) << second.out;
    fs::create_directory(game);  // for the directory's own removal
}

TEST(NotebookNewGameE2E, AGameGoingOnIsOfferedNothing) {
    GameDir dir;
    auto r = dir.run("idle 20\n" + std::string(e2e::kSleepToRaceMorning) + "quit\n");
    ASSERT_EQ(r.status, 0) << tail(r.trace);
    EXPECT_EQ(r.trace.find("新しいゲームを始める"), std::string::npos);
    EXPECT_TRUE(keptBeside(dir).empty());
}

}  // namespace
