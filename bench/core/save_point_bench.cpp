// The save point: the save file written whole (a temporary file synced,
// renamed over the old one, the directory synced), beside a plain write of
// the same 4,118 bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "bench/scratch_dir.h"
#include "core/game_state.h"

namespace {

void inScratchDirectory() {
    static bool done = false;
    if (done) return;
    done = true;
    static const bench::ScratchDir scratch("turfbench-save");
    std::filesystem::current_path(scratch.path());
    game().month = 1, game().day = 1, game().money = 1e8;
}

void BM_SavePoint(benchmark::State& state) {
    inScratchDirectory();
    for (auto _ : state) benchmark::DoNotOptimize(commitGameState());
}
BENCHMARK(BM_SavePoint)->Unit(benchmark::kMicrosecond);

void BM_PlainWriteOfTheSameBytes(benchmark::State& state) {
    inScratchDirectory();
    uint8_t bytes[kSaveFileSize];
    encodeSaveFile(game(), bytes);
    for (auto _ : state) {
        FILE* f = std::fopen("plain.usr", "wb");
        std::fwrite(bytes, 1, sizeof bytes, f);
        std::fclose(f);
    }
}
BENCHMARK(BM_PlainWriteOfTheSameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
