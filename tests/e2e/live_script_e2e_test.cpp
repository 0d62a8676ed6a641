// The game driven through a named pipe, as a program plays a whole session:
// the same lines give the same run as from a file, the game waits for the
// next line without using the processor, and the writer's going away ends
// the run as a script's end does.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/run_game.h"

namespace {

namespace fs = std::filesystem;
using e2e::GameDir;
using namespace std::chrono_literals;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One run of the game whose script is a pipe the test writes.
class LiveRun {
public:
    explicit LiveRun(const GameDir& dir) : fifo_(dir.path() / "script.fifo"), trace_(dir.path() / "trace.txt") {
        if (::mkfifo(fifo_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(dir.path().c_str()) != 0) ::_exit(120);
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::setenv("TURFHOLD_VIDEO", "headless", 1);
            ::setenv("TURFHOLD_SCRIPT", fifo_.c_str(), 1);
            ::setenv("TURFHOLD_TRACE", trace_.c_str(), 1);
            ::setenv("TURFHOLD_SEED", "1", 1);
            ::setenv("TURFHOLD_GLYPHS", (dir.path() / "glyphs.bin").c_str(), 1);
            ::unsetenv("USER");
            ::unsetenv("TMP");
            std::string game = std::string(TURF_BIN_DIR) + "/turfhold";
            ::execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
            ::_exit(121);
        }
        writer_ = ::open(fifo_.c_str(), O_WRONLY);  // waits for the game to open it
    }
    ~LiveRun() {
        closeWriter();
        if (pid_ > 0 && status_ == -2) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    void write(const std::string& text) const { ASSERT_EQ(::write(writer_, text.data(), text.size()), ssize_t(text.size())); }
    void closeWriter() {
        if (writer_ >= 0) ::close(writer_);
        writer_ = -1;
    }
    // The processor seconds the game has used so far.
    double cpuSeconds() const {
        std::string stat = slurp("/proc/" + std::to_string(pid_) + "/stat");
        std::istringstream rest(stat.substr(stat.rfind(')') + 2));
        std::string field;
        long ticks = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i)
            if (i >= 14) ticks += std::stol(field);
        return double(ticks) / double(::sysconf(_SC_CLK_TCK));
    }
    // The exit status, waiting at most 60 s (-1 for a kill or a hang).
    int wait() {
        for (int i = 0; i < 6000 && status_ == -2; ++i) {
            int raw = 0;
            if (::waitpid(pid_, &raw, WNOHANG) == pid_) status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            else std::this_thread::sleep_for(10ms);
        }
        return status_;
    }
    std::string trace() const { return slurp(trace_); }

private:
    fs::path fifo_, trace_;
    pid_t pid_ = -1;
    int writer_ = -1;
    int status_ = -2;
};

TEST(LiveScriptE2E, LinesThroughAPipeGiveTheRunOfTheFile) {
    // Each line is written once the game waits for it: every "until" comes
    // after the key that brings its text has been answered.
    const std::string script = std::string(e2e::kSleepToRaceMorning) +
                               "idle 50\nkey Up 2\nkey Enter\nuntil 市  街\nidle 20\nkey Esc\nidle 30\nkey Esc\nuntil 終了します\n"
                               "key Esc\nidle 20\nquit\n";
    GameDir fromFile, fromPipe;
    auto file = fromFile.run(script);
    ASSERT_EQ(file.status, 0) << file.trace;
    LiveRun live(fromPipe);
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        std::this_thread::sleep_for(15ms);
        live.write(line + "\n");
    }
    EXPECT_EQ(live.wait(), 0);
    EXPECT_EQ(live.trace(), file.trace);
    EXPECT_EQ(fromPipe.read(kSaveFileName), fromFile.read(kSaveFileName));
}

TEST(LiveScriptE2E, ASilentPipeIsWaitedForWithoutUsingTheProcessor) {
    GameDir dir;
    LiveRun live(dir);
    live.write("idle 5\n");
    std::this_thread::sleep_for(300ms);  // started, the five polls passed, waiting
    double before = live.cpuSeconds();
    std::this_thread::sleep_for(1s);
    EXPECT_LT(live.cpuSeconds() - before, 0.05);
    EXPECT_NE(live.trace().find("外出する"), std::string::npos);
    live.write("quit\n");
    EXPECT_EQ(live.wait(), 0);
    EXPECT_NE(live.trace().find("exit 0"), std::string::npos);
}

TEST(LiveScriptE2E, TheWriterGoingAwayEndsTheRun) {
    struct Case {
        const char* written;
        int status;
        const char* last;  // the trace's end
    } cases[] = {
        {"idle 5\nkey Down\n", 3, "exit 3\n"},
        // Gone in the middle of a line: the piece is the last line, and does not parse.
        {"idle 5\nkey Do", 2, "fatal script line 2: cannot parse: key Do\nexit 2\n"},
        {"idle 5\nclick 10 2147483647\nquit\n", 2, "fatal script line 2: cannot parse: click 10 2147483647\nexit 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        GameDir dir;
        LiveRun live(dir);
        live.write(c.written);
        std::this_thread::sleep_for(100ms);
        live.closeWriter();
        EXPECT_EQ(live.wait(), c.status);
        std::string trace = live.trace();
        EXPECT_GE(trace.size(), std::string(c.last).size());
        EXPECT_EQ(trace.substr(trace.size() - std::min(trace.size(), std::string(c.last).size())), c.last);
        // The orderly end: the game was saved, whole.
        EXPECT_EQ(dir.read(kSaveFileName).size(), kSaveFileSize);
    }
}

}  // namespace
