// What recording one race's result costs on a copy of the real data set:
// the results record, quinella line and the player's files through the
// journal, then the sixteen runners', jockeys' and trainers' records updated
// in place. Beside it, the time to read the same bytes only, and counters of
// the bytes read and written per result next to the sizes of the records it
// touches (the registers are never rewritten whole). And one result in game
// year 20 beside the same in year 1: the horse index grows with the years.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/scratch_dir.h"
#include "core/game_state.h"
#include "core/random.h"
#include "platform/files.h"
#include "records/horse_register.h"
#include "records/person_register.h"
#include "records/race_files.h"
#include "records/record_file.h"
#include "records/record_layout.h"
#include "rules/race_result.h"

namespace {

namespace fs = std::filesystem;

// Tokyo's first race of the season, run by the register's first sixteen
// horses with jockeys and trainers from the second index entry on.
RaceOutcome benchOutcome(bool playersHorse = false) {
    const std::string horses = readWholeFile(kHorseIndexFile), jockeys = readWholeFile(kJockeyIndexFile),
                      trainers = readWholeFile(kTrainerIndexFile);
    RaceOutcome o;
    o.course = 4;
    o.cardIndex = 0;
    o.card.assign(kRaceCardSize, ' ');
    char* c = o.card.data();
    setNumber(c, race_card::course, 5);
    setNumber(c, race_card::year, 95);
    setNumber(c, race_card::meetingNo, 1);
    setNumber(c, race_card::meetingDay, 1);
    setNumber(c, race_card::raceNo, 1);
    setNumber(c, race_card::month, 1);
    setNumber(c, race_card::day, 6);
    setNumber(c, race_card::distance, 2000);
    setNumber(c, race_card::track, 11);
    *fieldAt(c, race_card::grade) = 'B';
    for (int h = 0; h < kRunners; ++h) {
        char* r = fieldAt(c, race_card::runner, h);
        setNumber(r, runner_entry::bracket, h / 2 + 1);
        setNumber(r, runner_entry::serial, fieldNumber(horses.data() + 28 * h, horse_index::serial));
        std::memcpy(fieldAt(r, runner_entry::horseName), horses.data() + 28 * h + 4, 18);
        setNumber(r, runner_entry::bodyWeight, 480);
        setNumber(r, runner_entry::carriedWeight, 560);
        setNumber(r, runner_entry::jockeyNo, fieldNumber(jockeys.data() + 24 * (h + 1), person_index::number));
        setNumber(r, runner_entry::trainerNo, fieldNumber(trainers.data() + 24 * (h + 1), person_index::number));
        o.finishOrder[h] = static_cast<int16_t>(h);
        o.margin[h] = h == 0 ? -1 : 3;
        o.time[h] = 2000 + h;
        o.winOdds[h] = 1.5f + static_cast<float>(h);
        for (int k = 0; k < kOutcomeCalls; ++k) o.callCols[k][h] = static_cast<int16_t>(h);
    }
    // The player's horse second: its prize money goes through the journal
    // with the save file.
    if (playersHorse) std::memcpy(fieldAt(fieldAt(c, race_card::runner, 1), runner_entry::trainerNo), "0000", 4);
    o.fallSlot = 15;  // the last one fell
    o.winnerStretch = 350;
    return o;
}

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    char pattern[] = "/tmp/turfresult-XXXXXX";
    static const fs::path dir = ::mkdtemp(pattern);
    fs::copy(TURF_DATASET_DIR, dir, fs::copy_options::recursive);
    fs::current_path(dir);
    game() = GameState{};
    game().year = 95, game().month = 1, game().day = 6;
    for (int c = 0; c < kCourseCount; ++c) game().weather[c] = game().turfGoing[c] = game().dirtGoing[c] = 0;
    seedRandom(1);
    // The directory made here, wherever the current directory is by then (the
    // year benchmarks' scratch directories leave it in the temporary directory).
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(dir, ec);
    });
}

void BM_ProcessOneResult(benchmark::State& state) {
    setUpOnce();
    const RaceOutcome o = benchOutcome(state.range(0) != 0);
    resultFileTraffic() = {};
    for (auto _ : state) {
        processResult(o);
        updateRunnerRecords(o);
        updateJockeyRecords(o);
        updateTrainerRecords(o);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["readB"] = resultFileTraffic().bytesRead / n;
    state.counters["writtenB"] = resultFileTraffic().bytesWritten / n;
    // What the result touches: one results record and quinella line, and
    // sixteen records of each register.
    state.counters["touchedB"] =
        kResultRecordSize + kQuinellaLineSize + kRunners * (kHorseRecordSize + kJockeyRecordSize + kTrainerRecordSize);
    state.counters["registersB"] =
        static_cast<double>(plat::gameFileSize(kHorseRegisterFile) + plat::gameFileSize(kJockeyRegisterFile) +
                            plat::gameFileSize(kTrainerRegisterFile));
}
// Argument 0: no horse of the player's ran; 1: the player's horse placed.
BENCHMARK(BM_ProcessOneResult)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: reading the index files whole and the records a result reads.
void BM_ReadTheSameRecords(benchmark::State& state) {
    setUpOnce();
    const RaceOutcome o = benchOutcome();
    char buffer[kHorseRecordSize];
    for (auto _ : state) {
        for (const char* name : {kHorseIndexFile, kHorseIndexFile, kJockeyIndexFile, kTrainerIndexFile})
            benchmark::DoNotOptimize(readWholeFile(name));
        readResultRecord(o.course, 0, buffer);
        for (const char* name : {kHorseRegisterFile, kHorseRegisterFile, kJockeyRegisterFile, kTrainerRegisterFile}) {
            FILE* f = openFile(name, "rb");
            for (int k = 0; k < kRunners && f; ++k) {
                std::fseek(f, static_cast<long>(k) * 1111, SEEK_SET);
                benchmark::DoNotOptimize(std::fread(buffer, 1, 1111, f));
            }
            if (f) std::fclose(f);
        }
    }
}
BENCHMARK(BM_ReadTheSameRecords)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The two halves: the race's own records through the journal, and the
// register updates in place.
void BM_RaceRecordsOnly(benchmark::State& state) {
    setUpOnce();
    const RaceOutcome o = benchOutcome(state.range(0) != 0);
    for (auto _ : state) processResult(o);
}
BENCHMARK(BM_RaceRecordsOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RegistersOnly(benchmark::State& state) {
    setUpOnce();
    const RaceOutcome o = benchOutcome();
    processResult(o);
    for (auto _ : state) {
        updateRunnerRecords(o);
        updateJockeyRecords(o);
        updateTrainerRecords(o);
    }
}
BENCHMARK(BM_RegistersOnly)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A horse index as it stands after some years: the New Year's successors
// appended, about a hundred a year as a played game makes them (the old
// entries stay, pointing at slots that now hold others).
constexpr int kSuccessorsPerYear = 100;

void growIndexToYear(int year) {
    const std::string index = readWholeFile(kHorseIndexFile);
    const std::string table = readWholeFile(kHorseTableFile);
    std::string moreIndex, moreTable;
    for (int k = 0; k < (year - 1) * kSuccessorsPerYear; ++k) {
        char entry[28];
        std::memset(entry, ' ', sizeof entry);
        setNumber(entry, horse_index::serial, 5000000 + k);
        std::snprintf(entry + 4, 19, "SUCCESSOR%-9d", k);
        entry[22] = entry[23] = ' ';
        setNumber(entry, horse_index::offset, static_cast<long>(k % 457) * kHorseRecordSize);
        moreIndex.append(entry, 28);
        moreTable.append(entry, 22);
    }
    for (const auto& [name, bytes] : {std::pair{kHorseIndexFile, index + moreIndex}, {kHorseTableFile, table + moreTable}})
        if (FILE* f = plat::openGameFile(name, "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
}

// One race's result (no horse of the player's) in game year 1 and in game
// year 20, each in a game directory of its own: the year-1 figure is the
// floor the later year is held against.
void BM_ResultInYear(benchmark::State& state) {
    const int year = static_cast<int>(state.range(0));
    static std::map<int, std::unique_ptr<bench::ScratchDir>> dirs;
    auto& dir = dirs[year];
    if (!dir) {
        dir = std::make_unique<bench::ScratchDir>("turfresult-year", TURF_DATASET_DIR);
        fs::current_path(dir->path());
        growIndexToYear(year);
    }
    fs::current_path(dir->path());
    game() = GameState{};
    game().year = 95, game().month = 1, game().day = 6;
    for (int c = 0; c < kCourseCount; ++c) game().weather[c] = game().turfGoing[c] = game().dirtGoing[c] = 0;
    seedRandom(1);
    const RaceOutcome o = benchOutcome(false);
    for (auto _ : state) {
        processResult(o);
        updateRunnerRecords(o);
        updateJockeyRecords(o);
        updateTrainerRecords(o);
    }
    state.counters["indexEntries"] = static_cast<double>(plat::gameFileSize(kHorseIndexFile) / 28);
}
BENCHMARK(BM_ResultInYear)->ArgName("year")->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
