// The day change's close into the season history, on the new-game data set
// with a history of eighteen seasons: read, add the day, write it whole.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench/scratch_dir.h"
#include "core/game_state.h"
#include "notebook/season_history.h"
#include "records/season_history_file.h"

namespace {

void BM_CloseDayInSeasonHistory(benchmark::State& state) {
    bench::ScratchDir dir("turfbench-season", TURF_DATASET_DIR);
    std::filesystem::current_path(dir.path());
    std::vector<SeasonMonth> months;
    for (int i = 0; i < 18 * 12; ++i) {
        SeasonMonth m;
        m.year = i / 12;
        m.month = i % 12 + 1;
        m.lastDay = 28;
        m.opening = m.closing = 1e8 + i * 1e6;
        months.push_back(m);
    }
    writeSeasonHistory(months);
    GameState& g = game();
    g.year = 18, g.month = 1, g.day = 1;
    for (auto _ : state) {
        closeDayInSeasonHistory();
        g.day = g.day >= 28 ? 1 : g.day + 1;  // the same month's days, over and over
    }
}
BENCHMARK(BM_CloseDayInSeasonHistory)->Unit(benchmark::kMillisecond);

}  // namespace
