// The market's waits on the real data set: the day's four offer lists drawn
// (the stallion and mare registers read once), and a racehorse bought, with
// the bytes written beside one register record and its two index entries.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/bench_game.h"
#include "core/game_state.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "market/market.h"
#include "platform/session.h"
#include "records/horse_register.h"
#include "records/offer_families.h"
#include "records/pedigree.h"
#include "records/player_files.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void put(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

// A scratch copy of the data set as the current directory, headless.
void inGameDirectory() {
    static bool done = false;
    if (done) return;
    done = true;
    bench::inGameDirectory("turfbench-market");
    game().idleHookEnabled = '0';
    game().year = 5, game().month = 3, game().day = 1;
}

// The four lists of a new day: bytes read beside the two registers' sizes.
void BM_DrawMarketOffers(benchmark::State& state) {
    inGameDirectory();
    const double registers = static_cast<double>(fs::file_size(kSireFile) + fs::file_size(kMareFile));
    long long readBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bench::Io before = bench::processIo();
        state.ResumeTiming();
        drawMarketOffers();
        state.PauseTiming();
        readBytes += bench::processIo().read - before.read;
        state.ResumeTiming();
    }
    state.counters["bytesRead"] = static_cast<double>(readBytes) / static_cast<double>(state.iterations());
    state.counters["registersBytes"] = registers;
}
BENCHMARK(BM_DrawMarketOffers)->Unit(benchmark::kMillisecond);

// A local horse bought into training (the proposal accepted): the register
// appended to, never rewritten whole.
void BM_BuyRacehorse(benchmark::State& state) {
    inGameDirectory();
    drawMarketOffers();
    const std::string offers = slurp(kOfferLocalHorses.name), index = slurp(kOfferLocalIndex.name);
    const std::string reg = slurp(kHorseRegisterFile), nam = slurp(kHorseIndexFile), tbl = slurp(kHorseTableFile);
    const OfferFamily& local = *findOfferFamily("TIHOBA");
    long long writtenBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        put(kOfferLocalHorses.name, offers);
        put(kOfferLocalIndex.name, index);
        put(kHorseRegisterFile, reg);
        put(kHorseIndexFile, nam);
        put(kHorseTableFile, tbl);
        for (const PlayerFile* f : {&kTrainingHorses, &kTrainingIndex, &kTrainingDates}) std::remove(f->name);
        game().money = 1e9;
        plat::loadScript("key Enter\nkey Enter\n");
        const bench::Io before = bench::processIo();
        state.ResumeTiming();
        benchmark::DoNotOptimize(buyOffer(local, 0, Seller::Market));
        state.PauseTiming();
        writtenBytes += bench::processIo().written - before.written;
        state.ResumeTiming();
    }
    state.counters["bytesWritten"] = static_cast<double>(writtenBytes) / static_cast<double>(state.iterations());
    state.counters["recordAndEntries"] = kHorseRecordSize + horse_index::layout.length + horse_table::layout.length;
    state.counters["registerBytes"] = static_cast<double>(reg.size());
}
BENCHMARK(BM_BuyRacehorse)->Unit(benchmark::kMillisecond);

}  // namespace
