// What a player waits for at start-up: the display with its fonts, the saved
// game, and the home scene with its frame and picture, on the real data set;
// and the whole program, headless from its start to the home menu and its
// end, beside one read of every file of the data set, in this process and
// by cat. The programs run report their own processor time (cpu_ms: user
// and system, per run) beside the wall time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/scratch_dir.h"

#include "core/frame.h"
#include "core/game_state.h"
#include "display/screen.h"
#include "display/text.h"
#include "platform/font_service.h"
#include "platform/session.h"
#include "platform/sj_literal.h"

namespace {

namespace fs = std::filesystem;

// The glyph store, and the 16-dot grid drawn beside it, in a directory of
// the benchmark's own, as the play command's directory is for a player.
const fs::path& glyphDirectory() {
    static bench::ScratchDir dir{"turfbench-glyphs"};
    return dir.path();
}

void inDataSet() {
    static bool done = false;
    if (done) return;
    done = true;
    ::setenv("TURFHOLD_GLYPHS", (glyphDirectory() / "glyphs.bin").c_str(), 1);
    std::filesystem::current_path(TURF_DATASET_DIR);
    plat::startSession();
}

// Argument 1: every start as the first one, the font drawn anew; 0: the grid
// drawn by an earlier start is read.
void BM_DisplayAndFonts(benchmark::State& state) {
    inDataSet();
    for (auto _ : state) {
        if (state.range(0)) fs::remove(glyphDirectory() / "fullwidth16.cache");
        plat::closeFontService();
        initDisplay();
        benchmark::DoNotOptimize(openGlyphReader());
    }
}
BENCHMARK(BM_DisplayAndFonts)->ArgName("first")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadSaveFile(benchmark::State& state) {
    inDataSet();
    for (auto _ : state) benchmark::DoNotOptimize(loadSaveFile());
}
BENCHMARK(BM_LoadSaveFile)->Unit(benchmark::kMicrosecond);

void BM_HomeSceneWithDateBar(benchmark::State& state) {
    inDataSet();
    initDisplay();
    openGlyphReader();
    loadSaveFile();
    for (auto _ : state) {
        drawDateBar();
        openScene("HEYA.XG4", "自  宅"_sj);
    }
}
BENCHMARK(BM_HomeSceneWithDateBar)->Unit(benchmark::kMicrosecond);

extern "C" char** environ;

// Runs a program to its end with the environment given (on top of this
// one's), standard output to /dev/null; its exit status, -1 when it did not
// end by itself. The processor time it took is added to cpuSeconds.
int runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, double& cpuSeconds) {
    std::vector<std::string> all(env);
    for (char** e = environ; *e; ++e) all.emplace_back(*e);  // the first of a name wins
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : all) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    cpuSeconds += seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A game directory, a copy of the data set with the game's characters
// installed, as the play command leaves it.
struct GameDirectory {
    bench::ScratchDir dir{"turfbench-start", TURF_DATASET_DIR};
    std::vector<std::string> env;
    bool ready = false;

    GameDirectory() {
        fs::path script = dir.path() / "quit.script";
        std::ofstream(script) << "quit\n";
        env = {"TURFHOLD_VIDEO=headless", "TURFHOLD_SEED=1", "TURFHOLD_SCRIPT=" + script.string(),
               "TURFHOLD_GLYPHS=" + (dir.path() / "glyphs.bin").string()};
        double cpu = 0;
        ready =
            runProgram({std::string(TURF_BIN_DIR) + "/glyphseed", (dir.path() / "GAIJI.FNT").string()}, env, cpu) == 0;
    }
};

void BM_HeadlessStartToHomeAndEnd(benchmark::State& state) {
    static GameDirectory game;
    if (!game.ready) {
        state.SkipWithError("glyphseed did not install the game's characters");
        return;
    }
    fs::current_path(game.dir.path());
    double cpu = 0;
    for (auto _ : state)
        if (runProgram({std::string(TURF_BIN_DIR) + "/turfhold"}, game.env, cpu) != 0) {
            state.SkipWithError("turfhold did not end with status 0");
            break;
        }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HeadlessStartToHomeAndEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the start-up is held against: every file of the data set read once,
// as cat reads them.
void BM_ReadEveryFileOfTheDataSet(benchmark::State& state) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(TURF_DATASET_DIR))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::vector<char> buffer(1 << 17);
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto& f : files) {
            FILE* in = std::fopen(f.c_str(), "rb");
            if (!in) continue;
            size_t n;
            while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) bytes += n;
            std::fclose(in);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ReadEveryFileOfTheDataSet)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same read by a program of its own: cat of every file to /dev/null.
void BM_CatEveryFileOfTheDataSet(benchmark::State& state) {
    std::vector<std::string> args = {"/bin/cat"};
    for (const auto& entry : fs::directory_iterator(TURF_DATASET_DIR))
        if (entry.is_regular_file()) args.push_back(entry.path().string());
    double cpu = 0;
    for (auto _ : state)
        if (runProgram(args, {}, cpu) != 0) {
            state.SkipWithError("cat did not end with status 0");
            break;
        }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["files"] = static_cast<double>(args.size() - 1);
}
BENCHMARK(BM_CatEveryFileOfTheDataSet)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
