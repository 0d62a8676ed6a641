// The ranch's waits: entering with twenty mares whose coverings are due
// (each told in the ranch manager's dialog), and a foal entering training
// on the real data set's register, with the bytes read and written beside
// the sizes of the records written.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_game.h"
#include "core/game_state.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "platform/console.h"
#include "platform/session.h"
#include "ranch/ranch.h"
#include "records/horse_register.h"
#include "records/player_file_edits.h"
#include "records/player_files.h"
#include "records/register_entry.h"

namespace {

namespace fs = std::filesystem;

std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }

void put(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

// A scratch copy of the data set as the current directory, headless.
void inGameDirectory() {
    bench::inGameDirectory("turfbench-ranch");
    game().idleHookEnabled = '0';
}

std::string coveringRecord(int k, const char* status) {
    std::string r(63, ' ');
    markRecord(r.data(), covering_record::layout, false);
    setText(r.data(), covering_record::mareName, sj("ハルノウララ") + std::to_string(k));
    setNumber(r.data(), covering_record::mareNo, k);
    setText(r.data(), covering_record::stallionName, sj("トキノオウ"));
    setNumber(r.data(), covering_record::stallionNo, 2);
    setText(r.data(), covering_record::date, "010410");
    setText(r.data(), covering_record::status, sj(status));
    return r;
}

// Twenty mares covered 30 days ago: twenty conceptions decided, told and
// the covering file written once.
void BM_EnterRanchWithTwentyCoveringsDue(benchmark::State& state) {
    inGameDirectory();
    std::string file;
    for (int k = 0; k < 20; ++k) file += coveringRecord(k, "済み");
    game().year = 1, game().month = 5, game().day = 10;
    for (auto _ : state) {
        state.PauseTiming();
        put(kCoverings.name, file);
        plat::loadScript("key Enter 20\n");
        state.ResumeTiming();
        resolveCoverings();
    }
}
BENCHMARK(BM_EnterRanchWithTwentyCoveringsDue)->Unit(benchmark::kMillisecond);

// A foal of three into training: the register at its end (457 records, the
// new record appended) or full (477 records, a blank player's slot reused).
void BM_FoalEntersTraining(benchmark::State& state) {
    inGameDirectory();
    const bool full = state.range(0) != 0;
    std::string reg;
    {
        std::ifstream in(fs::path(TURF_DATASET_DIR) / kHorseRegisterFile, std::ios::binary);
        reg.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (full) {
        reg.resize(477L * kHorseRecordSize, '0');
        reg[470L * kHorseRecordSize] = ' ';
    }
    std::string line(73, ' ');
    markRecord(line.data(), foal_line::layout, false);
    setText(line.data(), foal_line::name, sj("ハルノホクト"));
    setText(line.data(), foal_line::sex, sj("牡"));
    setText(line.data(), foal_line::age, sj("３歳"));
    std::string index(32, ' ');
    markRecord(index.data(), index_line::layout, false);
    setNumber(index.data(), index_line::sire, 2);
    setNumber(index.data(), index_line::dam, 3);
    game().year = 4, game().month = 4, game().day = 10;
    long long readBytes = 0, writtenBytes = 0, registerRead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        put(kHorseRegisterFile, reg);
        put(kFoals.name, bytesAfterAppend(kFoals, "", line.data()));
        put(kFoalsIndex.name, index);
        for (const PlayerFile* f : {&kTrainingHorses, &kTrainingIndex, &kTrainingDates}) std::remove(f->name);
        RegisterEntry probe;
        findRegisterRoom(probe);
        registerRead += probe.registerBytesRead;
        plat::loadScript("key Enter\n");
        const bench::Io before = bench::processIo();
        state.ResumeTiming();
        benchmark::DoNotOptimize(enterFoal(0));
        state.PauseTiming();
        const bench::Io after = bench::processIo();
        readBytes += after.read - before.read;
        writtenBytes += after.written - before.written;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bytesRead"] = static_cast<double>(readBytes) / n;
    state.counters["bytesWritten"] = static_cast<double>(writtenBytes) / n;
    state.counters["registerBytesRead"] = static_cast<double>(registerRead) / n;
    state.counters["registerRecord"] = kHorseRecordSize;
}
BENCHMARK(BM_FoalEntersTraining)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
