// The waits of a race day on the real data set: the day's programme for
// four racecourses and the odds of one race, each beside the time it takes
// only to read the files it reads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/scratch_dir.h"
#include "core/calendar.h"
#include "core/events.h"
#include "core/game_state.h"
#include "core/idle.h"
#include "core/window_stack.h"
#include "display/screen.h"
#include "platform/files.h"
#include "platform/session.h"
#include "programme/race_programme.h"
#include "records/horse_register.h"
#include "records/pedigree.h"
#include "records/person_register.h"
#include "records/race_files.h"
#include "records/record_file.h"
#include "rules/odds.h"

namespace {

namespace fs = std::filesystem;

// A copy of the data set to work in, and the first race day of the season
// on which four racecourses race.
struct BenchDay {
    fs::path dir;
    int month = 0, day = 0, weekday = 0;
    std::vector<int> courses;
};

const BenchDay& benchDay() {
    static const bench::ScratchDir scratch("turfbench", TURF_DATASET_DIR);
    static BenchDay b = [] {
        BenchDay d;
        d.dir = scratch.path();
        fs::current_path(d.dir);
        plat::startSession();
        initDisplay();
        GameState& g = game();
        g = GameState{};
        g.year = 95;
        // 1 January is a Friday; race days are Saturdays and Sundays.
        int weekday = 5;
        for (int month = 1; month <= 12 && d.courses.empty(); ++month)
            for (int day = 1; day <= monthLength(month) && d.courses.empty(); ++day, weekday = (weekday + 1) % 7) {
                if (weekday != 0 && weekday != 6) continue;
                std::vector<int> racing;
                for (int c = 0; c < kRacecourses; ++c)
                    if (!todaysRaceLines(c, month, day).empty()) racing.push_back(c);
                if (racing.size() == 4) {
                    d.month = month, d.day = day, d.weekday = weekday;
                    d.courses = racing;
                }
            }
        g.month = static_cast<int16_t>(d.month);
        g.day = static_cast<int16_t>(d.day);
        g.weekday = static_cast<int16_t>(d.weekday);
        createRaceProgramme();  // the cards the odds are computed on
        return d;
    }();
    return b;
}

// Reads a file through the game's one open.
size_t readWhole(const char* name, size_t limit = SIZE_MAX) {
    FILE* f = openFile(name, "rb");
    if (!f) return 0;
    static std::vector<char> buffer(1 << 20);
    size_t total = 0, n;
    while (total < limit && (n = std::fread(buffer.data(), 1, std::min(buffer.size(), limit - total), f)) > 0)
        total += n;
    std::fclose(f);
    return total;
}

void BM_CreateRaceProgramme(benchmark::State& state) {
    const BenchDay& d = benchDay();
    for (auto _ : state) {
        createRaceProgramme();
        emptyWindowStack();
    }
    state.SetLabel(std::to_string(d.month) + "/" + std::to_string(d.day) + ", " + std::to_string(d.courses.size()) +
                   " racecourses");
}
BENCHMARK(BM_CreateRaceProgramme)->Unit(benchmark::kMillisecond);

// What the programme reads: the register, the name files, the first 256
// stallions and mares, every programme list and the day's conditions.
void BM_ReadProgrammeFilesOnce(benchmark::State& state) {
    const BenchDay& d = benchDay();
    for (auto _ : state) {
        size_t bytes = readWhole(kHorseRegisterFile) + readWhole(kJockeyIndexFile) + readWhole(kTrainerIndexFile) +
                       readWhole(kSireFile, 256 * kStudRecordSize) + readWhole(kMareFile, 256 * kStudRecordSize) +
                       readWhole("USERHORS.DTA");
        for (int c = 0; c < kRacecourses; ++c) bytes += readWhole(courseFileName(c, "dta").c_str());
        for (int c : d.courses) {
            char record[kResultRecordSize];
            for (const std::string& line : todaysRaceLines(c, d.month, d.day)) {
                int raceNo = static_cast<int>(fieldNumber(line.data(), race_list_line::raceNo));
                readResultRecord(c, raceIndex(line[0] - '0', line[2] - '0', raceNo), record);
                bytes += sizeof record;
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadProgrammeFilesOnce)->Unit(benchmark::kMillisecond);

// What the programme writes: the day's cards and digest runs of the four
// racecourses, each card file replaced whole.
void BM_WriteProgrammeFilesOnce(benchmark::State& state) {
    const BenchDay& d = benchDay();
    const std::string cards(static_cast<size_t>(kRacesPerDay) * kRaceCardSize, ' ');
    const std::string run(kDigestDaySize, ' ');
    for (auto _ : state)
        for (int c : d.courses) {
            plat::replaceGameFile(courseFileName(c, "bench"), cards.data(), cards.size());
            writeDigestDay(c, 9, 8, run.data());
        }
}
BENCHMARK(BM_WriteProgrammeFilesOnce)->Unit(benchmark::kMillisecond);

// A race day slept to from the evening before: the sleep, the day's
// programme at the next idle moment, and the save point after it.
void BM_SleptRaceDay(benchmark::State& state) {
    const BenchDay& d = benchDay();
    setEventWork(kEventRaceProgramme, raceProgrammeWork);
    for (auto _ : state) {
        GameState& g = game();
        g.month = static_cast<int16_t>(d.month);
        g.day = static_cast<int16_t>(d.day - 1);
        g.weekday = static_cast<int16_t>((d.weekday + 6) % 7);
        g.hour = 20, g.minute = 0;
        sleepToRaceMorningConfirmed();
        runPendingEvents();
        emptyWindowStack();
    }
}
BENCHMARK(BM_SleptRaceDay)->Unit(benchmark::kMillisecond);

void BM_ComputeOdds(benchmark::State& state) {
    const BenchDay& d = benchDay();
    for (auto _ : state) benchmark::DoNotOptimize(computeOdds(d.courses.front(), 0));
}
BENCHMARK(BM_ComputeOdds)->Unit(benchmark::kMicrosecond);

// What the odds read: the earnings tables, the card, the digest block, the
// two index files and sixteen horse and jockey records.
void BM_ReadOddsFilesOnce(benchmark::State& state) {
    const BenchDay& d = benchDay();
    const int course = d.courses.front();
    for (auto _ : state) {
        size_t bytes = readWhole(kSireEarningsFile) + readWhole(kDamEarningsFile) + readWhole(kHorseIndexFile) +
                       readWhole(kJockeyIndexFile);
        char card[kRaceCardSize], digest[kDigestBlockSize];
        readRaceCard(course, 0, card);
        readDigest(course, 0, digest);
        for (const char* file : {kHorseRegisterFile, kJockeyRegisterFile}) {
            FILE* f = openFile(file, "rb");
            char record[kHorseRecordSize];
            for (int h = 0; f && h < kRunners; ++h) {
                std::fseek(f, h * 7919L % 400 * kJockeyRecordSize, SEEK_SET);
                bytes += std::fread(record, 1, sizeof record, f);
            }
            if (f) std::fclose(f);
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadOddsFilesOnce)->Unit(benchmark::kMicrosecond);

}  // namespace
