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
// refused start touched nothing (but the lock's own file, which the lock
// needs), as one line per name.
std::string listing(const fs::path& dir) {
    std::map<std::string, std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name == "TURFHOLD.LCK") continue;
        const auto size = e.is_regular_file() ? e.file_size() : 0;
        names[name] = std::to_string(size) + " " + std::to_string(e.last_write_time().time_since_epoch().count());
    }
    std::string out;
    for (const auto& [name, what] : names) out += name + " " + what + "\n";
    return out;
}
std::string listing(const GameDir& dir) { return listing(dir.path()); }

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

// A game directory whose save or register leads elsewhere is refused before
// anything is made or written, naming the file; the other place is left as
// it was. Copied with cp -r instead, the same directory plays.
TEST(GameDirectoryE2E, ASaveOrRegisterThatLeadsElsewhereIsRefused) {
    struct Case {
        const char* what;
        const char* named;
        const char* told;
        void (*make)(const GameDir& dir, const fs::path& elsewhere);
    } cases[] = {
        {"the save a link", "save001.usr", "はシンボリックリンクです",
         [](const GameDir& dir, const fs::path& elsewhere) {
             fs::rename(dir.file(kSaveFileName), elsewhere / kSaveFileName);
             fs::create_symlink(elsewhere / kSaveFileName, dir.file(kSaveFileName));
         }},
        {"copied with hard links", "save001.usr", "はハードリンクで",
         [](const GameDir& dir, const fs::path& elsewhere) {
             fs::copy(dir.path(), elsewhere, fs::copy_options::recursive | fs::copy_options::create_hard_links);
         }},
        {"a register shared", "KYOSOBA.DTA", "はハードリンクで",
         [](const GameDir& dir, const fs::path& elsewhere) {
             fs::create_hard_link(dir.file("KYOSOBA.DTA"), elsewhere / "KYOSOBA.DTA");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir, other;
        const fs::path elsewhere = other.path() / "elsewhere";
        fs::create_directory(elsewhere);
        c.make(dir, elsewhere);
        const auto before = listing(dir);
        const auto outside = listing(other);
        auto r = dir.run("idle 5\nquit\n");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(std::string("ゲームのファイル ") + c.named + " " + c.told), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("cp -r"), std::string::npos) << r.err;
        EXPECT_EQ(r.trace, "exit 1\n");
        EXPECT_EQ(listing(dir), before);
        EXPECT_EQ(listing(other), outside);
    }
}

}  // namespace
