// The New Year a player waits for, on the world after twenty years of play:
// a copy of the data set played by the real game from January '95, month by
// month with the hidden word "month", through twenty turns of the year to
// January '15. Measured: the next turn (to '16) without the secretary's
// waits, beside one read and one write of the racehorse register.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/game_state.h"
#include "newyear/new_year.h"
#include "platform/files.h"
#include "records/horse_register.h"
#include "records/record_file.h"

namespace {

namespace fs = std::filesystem;
constexpr int kYearsPlayed = 20;

struct World {
    fs::path played;  // the game directory after twenty years
    fs::path work;    // where each turn runs, copied afresh
    GameState saved;
};

const World& world() {
    static World w = [] {
        World out;
        char pattern[] = "/tmp/turfnewyear-XXXXXX";
        const fs::path root = ::mkdtemp(pattern);
        out.played = root / "played";
        out.work = root / "work";
        fs::copy(TURF_DATASET_DIR, out.played, fs::copy_options::recursive);
        std::ofstream script(out.played / "twenty.txt");
        for (int month = 0; month < kYearsPlayed * 12; ++month)
            script << "idle 5\ntype month\nuntil 日付を翌月に進めますか？\nkey Enter\n"
                      "until 今月の預託料・飼育費 2000000\nkey Enter\nidle 20\n";
        script << "quit\n";
        script.close();
        const std::string command = "cd '" + out.played.string() +
                                    "' && TURFHOLD_VIDEO=headless TURFHOLD_SCRIPT=twenty.txt TURFHOLD_SEED=1 "
                                    "TURFHOLD_GLYPHS=none.bin '" TURF_BIN_DIR "/turfhold' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "the twenty years did not play through\n");
        const std::string save = [&] {
            std::ifstream in(out.played / kSaveFileName, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        if (save.size() >= kBlockASize) decodeBlockA(out.saved, reinterpret_cast<const uint8_t*>(save.data()));
        std::atexit([] {
            std::error_code ec;
            fs::current_path("/");
            fs::remove_all(world().played.parent_path(), ec);
        });
        return out;
    }();
    return w;
}

void freshCopy(const World& w) {
    std::error_code ec;
    fs::current_path("/");
    fs::remove_all(w.work, ec);
    fs::copy(w.played, w.work, fs::copy_options::recursive);
    fs::current_path(w.work);
    GameState& g = game();
    g = w.saved;
    g.year = static_cast<int16_t>((w.saved.year + 1) % 100), g.month = 1, g.day = 1, g.weekday = 5;
}

void BM_NewYearAfterTwentyYears(benchmark::State& state) {
    const World& w = world();
    long retired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshCopy(w);
        state.ResumeTiming();
        turnTheYear([&](const RetirementNews&) { ++retired; });
    }
    state.counters["year"] = w.saved.year + 1;
    state.counters["retired"] = static_cast<double>(retired) / static_cast<double>(state.iterations());
    state.counters["registerB"] = static_cast<double>(plat::gameFileSize(kHorseRegisterFile));
}
BENCHMARK(BM_NewYearAfterTwentyYears)->Unit(benchmark::kMillisecond);

// The floor beside it: the register read once in its pieces of 49 records,
// and written once in place.
void BM_ReadTheRegisterOnce(benchmark::State& state) {
    freshCopy(world());
    for (auto _ : state) benchmark::DoNotOptimize(forEachHorse([](const char*, int) { return true; }));
}
BENCHMARK(BM_ReadTheRegisterOnce)->Unit(benchmark::kMillisecond);

void BM_WriteTheRegisterOnce(benchmark::State& state) {
    freshCopy(world());
    const std::string bytes = readWholeFile(kHorseRegisterFile);
    for (auto _ : state) writeFileAt(kHorseRegisterFile, 0, bytes.data(), bytes.size());
}
BENCHMARK(BM_WriteTheRegisterOnce)->Unit(benchmark::kMillisecond);

}  // namespace
