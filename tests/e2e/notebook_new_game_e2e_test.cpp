// A new game after an ending on the real game: an ended save offers, at the
// start, to keep it aside beside its directory and begin anew from the data
// set (the new game then played on in the same run), or its ending again.
#include <gtest/gtest.h>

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

TEST(NotebookNewGameE2E, AGameGoingOnIsOfferedNothing) {
    GameDir dir;
    auto r = dir.run("idle 20\nquit\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.trace.find("新しいゲームを始める"), std::string::npos);
}

}  // namespace
