// The game directory belongs to one game at a time, and the game keeps its
// writes inside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/game_state.h"
#include "tests/e2e/run_game.h"

namespace {

namespace fs = std::filesystem;
using e2e::GameDir;

// Every name of the directory with its size and last change, to see that a
// refused start touched nothing.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> listing(const GameDir& dir) {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> out;
    for (const auto& e : fs::directory_iterator(dir.path()))
        out[e.path().filename().string()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
    return out;
}

TEST(GameDirectoryE2E, ASecondGameOnADirectoryInUseIsRefusedAndAKilledOneNeverBlocks) {
    GameDir dir;
    // The lock held from outside: refused before anything is read or made.
    {
        const int fd = ::open(dir.file("TURFHOLD.LCK").c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        const auto before = listing(dir);
        auto r = dir.run("idle 5\nquit\n");
        ::close(fd);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("ゲームのディレクトリ " + dir.path().string() + " は、ほかに起動している turfhold"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.trace, "exit 1\n");
        EXPECT_EQ(listing(dir), before);
        EXPECT_FALSE(fs::exists(dir.file("TMPFILE")));
    }
    // A game playing: a second one started beside it is refused; once the
    // first is killed (no shutdown of its own), the next start plays.
    e2e::Run second;
    bool tried = false;
    auto first = dir.runKilledWhen("idle 100000000\n", [&] {
        if (!fs::exists(dir.file("TMPFILE"))) return false;  // not yet past its lock
        second = dir.run("quit\n");
        tried = true;
        return true;
    });
    ASSERT_TRUE(tried);
    EXPECT_EQ(first.status, -1);
    EXPECT_EQ(second.status, 1) << second.err;
    EXPECT_NE(second.err.find(dir.path().string()), std::string::npos) << second.err;
    auto third = dir.run("idle 5\nquit\n");
    EXPECT_EQ(third.status, 0) << third.err;
    EXPECT_NE(third.trace.find("exit 0"), std::string::npos);
}

}  // namespace
