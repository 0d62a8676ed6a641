/*
 * Starts a program as a child process in a chosen directory, collects its exit status and output,
 * and reads or edits the files it leaves behind. GameDir's two public run calls meet in runScript,
 * which hands the script and trace paths over in environment variables and leaves the process
 * handling to runProgram. The save functions work on the same directory between runs, decoding
 * blocks at fixed offsets. The last part turns trace lines into positions and strings, so that the
 * layout of labels can be checked.
 */
#include "tests/e2e/run_game.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/console.h"
#include "records/horse_register.h"
#include "records/record_layout.h"

namespace e2e {
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a missing trace or output shows up as
// empty text, not as an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// mkdtemp writes the final name over the X's, so the pattern has to be a writable array. Removing
// the directory is left to the caller.
fs::path makeTempDir() {
    char pattern[] = "/tmp/turf-e2e-XXXXXX";
    return mkdtemp(pattern);
}

}  // namespace

// Input and output go through files instead of pipes, so the child can write any amount without
// the parent having to drain it while it polls.
Run runProgram(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd,
               const std::map<std::string, std::string>& env, const std::string& input, int timeoutSeconds,
               int signalAfterMs, const std::function<bool()>& killWhen) {
    fs::path io = makeTempDir();
    { std::ofstream(io / "in", std::ios::binary) << input; }
    // The input stream was closed at the end of its block, so the whole input is on file before
    // the child opens it.
    pid_t pid = fork();
    if (pid == 0) {
        // The io paths are absolute and still resolve after the chdir. _exit leaves the child
        // without running the test process's exit handlers or flushing its copied buffers.
        if (chdir(cwd.c_str()) != 0) _exit(120);
        int in = open((io / "in").c_str(), O_RDONLY);
        int out = open((io / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open((io / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        setenv("TURFHOLD_VIDEO", "headless", 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("USER");
        unsetenv("TMP");
        // Applied after the defaults above, so the caller can override or remove those too.
        for (const auto& [k, v] : env) {
            if (v == "<unset>") unsetenv(k.c_str());
            else setenv(k.c_str(), v.c_str(), 1);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(121);
    }
    Run run;
    int status = 0;
    auto start = std::chrono::steady_clock::now();
    bool signalled = false;
    for (;;) {
        // WNOHANG returns at once while the child runs, which leaves room for the checks below on
        // each turn.
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (killWhen && killWhen()) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait ends soon and reaps the child; -1
            // then replaces whatever status it stored.
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        // Sent once, and not at all for a negative delay. The loop goes on, so a child that
        // handles SIGTERM still reports its own exit code.
        if (signalAfterMs >= 0 && !signalled && ms >= signalAfterMs) {
            kill(pid, SIGTERM);
            signalled = true;
        }
        if (ms > timeoutSeconds * 1000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A normal exit with code 3 gives 3; death by a signal and the forced -1 both give -1.
    run.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = slurp(io / "out");
    run.err = slurp(io / "err");
    fs::remove_all(io);
    return run;
}

GameDir::GameDir() : dir_(makeTempDir()) {
    fs::copy(TURF_DATASET_DIR, dir_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

GameDir::~GameDir() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

Run GameDir::run(const std::string& script, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env, int timeoutSeconds) const {
    return runScript(script, args, env, timeoutSeconds, {});
}

Run GameDir::runKilledWhen(const std::string& script, const std::function<bool()>& killWhen) const {
    return runScript(script, {}, {}, 60, killWhen);
}

Run GameDir::runScript(const std::string& script, const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& env, int timeoutSeconds,
                       const std::function<bool()>& killWhen) const {
    fs::path io = makeTempDir();
    { std::ofstream(io / "script.txt") << script; }
    // emplace keeps a key that is already there: a caller's TURFHOLD_SEED of 7 stays 7, and "1"
    // only fills the gap.
    auto vars = env;
    vars.emplace("TURFHOLD_SCRIPT", (io / "script.txt").string());
    vars.emplace("TURFHOLD_TRACE", (io / "trace.txt").string());
    vars.emplace("TURFHOLD_SEED", "1");
    vars.emplace("TURFHOLD_GLYPHS", (io / "glyphs.bin").string());
    Run r = runProgram(std::string(TURF_BIN_DIR) + "/turfhold", args, dir_, vars, "", timeoutSeconds, -1, killWhen);
    // Read before the directory is removed, and also after a kill, when it holds what had been
    // written by then.
    r.trace = slurp(io / "trace.txt");
    fs::remove_all(io);
    return r;
}

std::vector<unsigned char> GameDir::read(const std::string& name) const {
    std::string s = slurp(dir_ / name);
    return {s.begin(), s.end()};
}

GameState savedGame(const GameDir& dir) {
    auto bytes = dir.read(kSaveFileName);
    GameState g;
    if (bytes.size() >= kBlockASize) decodeBlockA(g, bytes.data());
    return g;
}

void raceMorning(const GameDir& dir) {
    auto r = dir.run(std::string(kSleepToRaceMorning) + "idle 50\nquit\n");
    // A failed ASSERT returns from this function only; the calling test carries on with the
    // failure recorded.
    ASSERT_EQ(r.status, 0) << r.trace;
}

GameState savedWhole(const GameDir& dir) {
    auto bytes = dir.read(kSaveFileName);
    GameState g;
    // All or nothing: a file holding a complete Block A but not the full size is not decoded here,
    // though savedGame would read it.
    if (bytes.size() >= kSaveFileSize) {
        decodeBlockA(g, bytes.data());
        decodeBlockB(g, bytes.data() + kBlockASize);
        decodeBlockC(g, bytes.data() + kBlockASize + kBlockBSize);
    }
    return g;
}

void changeSavedGame(const GameDir& dir, const std::function<void(GameState&)>& change) {
    auto bytes = dir.read(kSaveFileName);
    // A short file is padded with zeros to full size so that Block A can be decoded; otherwise the
    // bytes after Block A are written back unchanged.
    if (bytes.size() < kBlockASize) bytes.resize(kSaveFileSize, 0);
    GameState g;
    decodeBlockA(g, bytes.data());
    change(g);
    encodeBlockA(g, bytes.data());
    std::ofstream out(dir.file(kSaveFileName), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<DrawnText> drawnTexts(const std::string& trace) {
    std::vector<DrawnText> texts;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("text ", 0) != 0) continue;
        // Five fields separated by one blank, the text running to the end.
        size_t at = 0;
        // For "text 40 96 7 0 OK" the first turn skips the word "text", the next four store 40,
        // 96, 7 and 0, and at ends on "OK". Blanks inside or before the text survive, which the
        // centring check relies on.
        int fields[4] = {};
        for (int i = 0; i < 5 && at != std::string::npos; ++i) {
            size_t next = line.find(' ', at);
            if (i >= 1 && next != std::string::npos) fields[i - 1] = std::atoi(line.c_str() + at);
            at = next == std::string::npos ? next : next + 1;
        }
        // The line ran out of blanks before its text began.
        if (at == std::string::npos) continue;
        texts.push_back({fields[0], fields[1], line.substr(at)});
    }
    return texts;
}

int cellWidth(const std::string& text) {
    int cells = 0;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'u' && i + 6 <= text.size()) {
            // \u00XX is a control byte (one cell), any other a full-width code.
            cells += text.compare(i + 2, 2, "00") == 0 ? 1 : 2;
            i += 6;
        } else if (c < 0x80) {
            cells += 1;
            i += 1;
        } else {
            // Half-width katakana (U+FF61..U+FF9F) take one cell.
            const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            // Stays 0 for two- and four-byte characters, which therefore count as two cells. The
            // bytes EF BD B1 give U+FF71, inside the range, so one cell.
            unsigned cp = 0;
            if (n == 3 && i + 2 < text.size())
                cp = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
            cells += cp >= 0xFF61 && cp <= 0xFF9F ? 1 : 2;
            i += n;
        }
    }
    return cells;
}

void expectCentredLabels(const std::string& trace, const std::vector<std::string>& words) {
    const std::vector<DrawnText> texts = drawnTexts(trace);
    int x = -1, width = -1;
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        int seen = 0;
        for (const DrawnText& t : texts) {
            const size_t first = t.text.find_first_not_of(' ');
            if (first == std::string::npos) continue;
            const size_t last = t.text.find_last_not_of(' ');
            if (t.text.compare(first, last + 1 - first, word) != 0) continue;
            // The first match of any listed word fixes the column and the width for all later
            // ones, so the order of the words matters.
            if (x < 0) x = t.x, width = cellWidth(t.text);
            // The column is where the first word was drawn (a raised or
            // highlighted label twice, one pixel apart); the same words
            // elsewhere belong to other menus.
            if (std::abs(t.x - x) > 1) continue;
            ++seen;
            EXPECT_EQ(cellWidth(t.text), width) << "[" << t.text << "]";
            // Blanks are one byte each, so byte positions will do: "  OK  " has first 2, last 3
            // and size 6, and 6 - 1 - 3 is 2 again.
            EXPECT_EQ(first, t.text.size() - 1 - last) << "[" << t.text << "] is not centred";
        }
        EXPECT_GT(seen, 0) << "never drawn";
    }
}

void plantPlayersFilly(const GameDir& dir, const std::string& nameSjis) {
    // Filled with the digit zero, so a numeric field not set below reads as 0.
    std::string r(kHorseRecordSize, '0');
    setNumber(r.data(), horse_record::serial, 7000001);
    setText(r.data(), horse_record::name, nameSjis);
    setText(r.data(), horse_record::owner, "0000");
    setText(r.data(), horse_record::ownerName, plat::utf8ToSjis("プレーヤー"));
    *fieldAt(r.data(), horse_record::sex) = '2';
    setNumber(r.data(), horse_record::coat, 3);
    setNumber(r.data(), horse_record::birthYear, 92);
    // The pedigree names are set to empty text, or they would keep the zeros of the fill.
    for (int slot = 0; slot < 5; ++slot) setPedigreeSlotName(r.data(), slot, "");
    setText(r.data(), horse_record::pedigree5Name, "");
    // Appended after the existing records; a second call would add another record with the same
    // serial.
    std::ofstream(dir.file(kHorseRegisterFile), std::ios::binary | std::ios::app) << r;
    changeSavedGame(dir, [](GameState& g) { g.nextHorseSerial = 7000002; });
}

}  // namespace e2e
