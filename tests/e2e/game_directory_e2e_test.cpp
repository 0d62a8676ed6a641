// The game directory belongs to one game at a time, and the game keeps its
// writes inside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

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
        struct flock lock {};
        lock.l_type = F_WRLCK;  // a lock of the whole file, as a game holds it
        lock.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0);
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

// An X server of the test's own, on a display number it picks itself; none
// when Xvfb is not installed.
class VirtualDisplay {
public:
    VirtualDisplay() {
        if (::access("/usr/bin/Xvfb", X_OK) != 0) return;
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        pollfd ready{fds[0], POLLIN, 0};
        char number[16] = {};
        if (pid_ > 0 && ::poll(&ready, 1, 10000) == 1 && ::read(fds[0], number, sizeof number - 1) > 0)
            name_ = std::string(":") + std::to_string(std::atoi(number));
        ::close(fds[0]);
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// Runs the game in a window on display; once the fatal path's message is in
// the trace (and so on its way to the screen), sends sig. The exit status,
// or -1 when the game was still there five seconds later (then killed).
int statusAfterSignalAtTheMessage(const GameDir& dir, const std::string& display, int sig) {
    const fs::path trace = dir.file("trace.txt");
    fs::remove(trace);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.path().c_str()) != 0) ::_exit(120);
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
        ::setenv("TURFHOLD_VIDEO", "sdl", 1);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("TURFHOLD_TRACE", trace.c_str(), 1);
        ::setenv("TURFHOLD_GLYPHS", dir.file("glyphs.bin").c_str(), 1);
        ::unsetenv("TURFHOLD_SCRIPT");
        const std::string game = std::string(TURF_BIN_DIR) + "/turfhold";
        ::execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
        ::_exit(121);
    }
    auto traced = [&] {
        std::ifstream in(trace);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    auto waitFor = [&](int ms, int& status) {
        for (int waited = 0; waited < ms; waited += 10) {
            if (::waitpid(pid, &status, WNOHANG) == pid) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    int status = 0;
    for (int waited = 0; traced().find("\nfatal ") == std::string::npos && traced().rfind("fatal ", 0) != 0;
         waited += 10) {
        if (waited > 15000 || ::waitpid(pid, &status, WNOHANG) == pid) {
            ADD_FAILURE() << "no fatal line: " << traced();
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // the box up
    ::kill(pid, sig);
    if (waitFor(5000, status)) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

// In a window the message that refuses a damaged save is a message box; an
// interrupt or a request to terminate ends it as it ends every screen (the
// fatal path's status), where before only a kill did.
TEST(GameDirectoryE2E, TheRefusalInAWindowEndsOnSigtermAndSigint) {
    VirtualDisplay display;
    if (display.name().empty()) GTEST_SKIP() << "Xvfb is not installed";
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        GameDir dir;
        fs::resize_file(dir.file(kSaveFileName), 10);
        EXPECT_EQ(statusAfterSignalAtTheMessage(dir, display.name(), sig), 255);
        std::ifstream in(dir.file("trace.txt"));
        const std::string trace((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(trace.ends_with("\nexit 255\n")) << trace;
        // No game is left holding the directory (nor a box of its own).
        EXPECT_EQ(dir.run("quit\n").status, 255);
    }
}

}  // namespace
