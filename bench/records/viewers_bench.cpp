// The records screens and the results detail on the real data set, each
// beside the time it takes only to read the files it reads once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "data/form.h"
#include "data/horse_register.h"
#include "data/person_record.h"
#include "data/person_register.h"
#include "data/race_files.h"
#include "data/racehorse_record.h"
#include "data/record_file.h"
#include "data/results_detail.h"

namespace {

namespace fs = std::filesystem;

// A copy of the data set to work in, and a record with a full history.
struct BenchDir {
    fs::path dir;
    // Number of the first horse found with its history filled; stays 0 if the register holds none.
    int fullRecord = 0;
};

// The first call copies the data set and enters the copy; later calls return the same object. Each
// benchmark calls it before its loop, which keeps that work out of the timing and lets the files
// be opened by bare name.
const BenchDir& benchDir() {
    static BenchDir b = [] {
        BenchDir d;
        // mkdtemp writes the chosen name over the six X's, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/turfbench-XXXXXX";
        d.dir = ::mkdtemp(pattern);
        fs::copy(TURF_DATASET_DIR, d.dir, fs::copy_options::recursive);
        fs::current_path(d.dir);
        game().year = 95;
        game().month = 5;
        // Returning true moves on to the next horse, false ends the walk. A month and day of
        // "0000" at history index 15, the sixteenth entry counting from 0, marks an entry not
        // filled, so the walk stops at the first horse that has one there.
        forEachHorse([&](const char* record, int n) {
            if (fieldBytes(fieldAt(record, horse_record::history, 15), race_history::monthDay) == "0000") return true;
            d.fullRecord = n;
            return false;
        });
        return d;
    }();
    return b;
}

// Reads each file whole and drops its bytes. DoNotOptimize keeps the compiler from discarding the
// unused result.
void readAll(const std::vector<std::string>& files) {
    for (const std::string& f : files) benchmark::DoNotOptimize(readWholeFile(f));
}

std::vector<std::string> programmeLists() {
    std::vector<std::string> files;
    for (int c = 0; c < kRacecourses; ++c) files.push_back(courseFileName(c, "dta"));
    return files;
}

// The floor for the two racehorse list benchmarks below.
void BM_ReadHorseRegister(benchmark::State& state) {
    benchDir();
    for (auto _ : state) readAll({kHorseRegisterFile});
}
BENCHMARK(BM_ReadHorseRegister)->Unit(benchmark::kMillisecond);

// Year 95 and month 5 match the date benchDir puts in the game state.
void BM_RacehorseListUnsorted(benchmark::State& state) {
    benchDir();
    for (auto _ : state) benchmark::DoNotOptimize(fillRacehorseList(95, 5));
}
BENCHMARK(BM_RacehorseListUnsorted)->Unit(benchmark::kMillisecond);

// The list is filled again in each iteration, so the time covers filling and sorting; the sort's
// own cost is the difference from the unsorted benchmark.
void BM_RacehorseListSorted(benchmark::State& state) {
    benchDir();
    for (auto _ : state) sortRacehorseListByPrize(fillRacehorseList(95, 5));
}
BENCHMARK(BM_RacehorseListSorted)->Unit(benchmark::kMillisecond);

// One record: its 1,334 bytes, the form and the ten programme lists.
void BM_ReadRecordFiles(benchmark::State& state) {
    benchDir();
    // The names and the buffer are made before the loop, so that only reading is timed.
    std::vector<std::string> files = programmeLists();
    files.push_back("kyosoba.frm");
    std::vector<char> record(kHorseRecordSize);
    for (auto _ : state) {
        readRecord(record.data(), kHorseRegisterFile, kHorseRecordSize, benchDir().fullRecord);
        readAll(files);
    }
}
BENCHMARK(BM_ReadRecordFiles)->Unit(benchmark::kMillisecond);

void BM_RacehorseRecord(benchmark::State& state) {
    benchDir();
    std::vector<char> record(kHorseRecordSize);
    for (auto _ : state) {
        // The same record as in the floor above, read again in each iteration, so the two times
        // differ by the work of filling the form and not by the horse chosen.
        readRecord(record.data(), kHorseRegisterFile, kHorseRecordSize, benchDir().fullRecord);
        fillRacehorseForm(record.data(), 95);
    }
}
BENCHMARK(BM_RacehorseRecord)->Unit(benchmark::kMillisecond);

// The floor for the jockey list below.
void BM_ReadJockeyRegister(benchmark::State& state) {
    benchDir();
    for (auto _ : state) readAll({kJockeyRegisterFile});
}
BENCHMARK(BM_ReadJockeyRegister)->Unit(benchmark::kMillisecond);

void BM_JockeyList(benchmark::State& state) {
    benchDir();
    for (auto _ : state) benchmark::DoNotOptimize(fillJockeyList());
}
BENCHMARK(BM_JockeyList)->Unit(benchmark::kMillisecond);

// The results of Tokyo's first race: its line, records and name tables.
void BM_ReadResultsFiles(benchmark::State& state) {
    benchDir();
    std::vector<char> record(kResultRecordSize), digest(kDigestBlockSize), line(kQuinellaLineSize);
    for (auto _ : state) {
        // Course 4 and race index 0 are the pair BM_ResultsDetail asks for, so change them in both
        // places or the two times no longer compare.
        readAll({courseFileName(4, "dta"), "seiseki.frm", kHorseTableFile, kJockeyTableFile, kTrainerTableFile});
        readResultRecord(4, 0, record.data());
        readDigest(4, 0, digest.data());
        readQuinellaResult(4, 0, line.data());
    }
}
BENCHMARK(BM_ReadResultsFiles)->Unit(benchmark::kMillisecond);

void BM_ResultsDetail(benchmark::State& state) {
    benchDir();
    game().year = 94;  // the season of the data set's results, so the whole form is filled
    for (auto _ : state) benchmark::DoNotOptimize(readResultsForm(4, 0));
    game().year = 95;
}
BENCHMARK(BM_ResultsDetail)->Unit(benchmark::kMillisecond);

}  // namespace
