// What a player waits for at start-up: the display with its fonts, the saved
// game, and the home scene with its frame and picture, on the real data set.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/frame.h"
#include "core/game_state.h"
#include "platform/sj_literal.h"
#include "platform/font_service.h"
#include "platform/session.h"
#include "display/screen.h"
#include "display/text.h"

namespace {

void inDataSet() {
    static bool done = false;
    if (done) return;
    done = true;
    std::filesystem::current_path(TURF_DATASET_DIR);
    plat::startSession();
}

void BM_DisplayAndFonts(benchmark::State& state) {
    inDataSet();
    for (auto _ : state) {
        plat::closeFontService();
        initDisplay();
        benchmark::DoNotOptimize(openGlyphReader());
    }
}
BENCHMARK(BM_DisplayAndFonts)->Unit(benchmark::kMillisecond);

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

}  // namespace
