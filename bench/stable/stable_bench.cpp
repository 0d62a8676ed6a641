// The stable's waits on the real data set: entering it with twenty horses
// whose rest has ended (twenty announcements, both files written back), and
// a registration's test of every race of a day at one racecourse, each
// beside the time it takes only to read the files it reads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/window_stack.h"
#include "display/screen.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/session.h"
#include "records/horse_register.h"
#include "records/player_files.h"
#include "records/race_files.h"
#include "records/record_file.h"
#include "stable/registration.h"
#include "stable/training.h"

namespace {

namespace fs = std::filesystem;
constexpr int kNakayama = 5;

std::string horseName(int i) {
    std::string name = plat::utf8ToSjis("ベンチホース") + std::to_string(10 + i);
    name.resize(18, ' ');
    return name;
}

// A copy of the data set with twenty horses of the player's (register slots
// and USERHORS files), on Friday 1 January of 95.
struct Stable {
    fs::path dir;
    std::string horses, dates;
};

const Stable& stable() {
    static Stable s = [] {
        Stable st;
        char pattern[] = "/tmp/turfbench-XXXXXX";
        st.dir = ::mkdtemp(pattern);
        fs::copy(TURF_DATASET_DIR, st.dir, fs::copy_options::recursive);
        fs::current_path(st.dir);
        plat::startSession();
        initDisplay();
        GameState& g = game();
        g = GameState{};
        g.year = 95, g.month = 1, g.day = 1, g.weekday = 5;
        g.idleHookEnabled = '0';
        std::string reg;
        st.horses = headerBytes(kTrainingHorses);
        st.dates = headerBytes(kTrainingDates);
        for (int i = 0; i < kPlayerSlots; ++i) {
            std::string r(kHorseRecordSize, '0');
            setText(r.data(), horse_record::name, horseName(i));
            setText(r.data(), horse_record::owner, "0000");
            *fieldAt(r.data(), horse_record::sex) = '1';
            setNumber(r.data(), horse_record::birthYear, 92);
            reg += r;
            std::string line(racehorse_line::layout.length, ' ');
            markRecord(line.data(), racehorse_line::layout, i == 0);
            setText(line.data(), racehorse_line::name, horseName(i));
            setText(line.data(), racehorse_line::training, plat::utf8ToSjis("放  牧"));
            st.horses += line;
            char dates[57];
            blankTrainingDates(dates);
            setText(dates, training_dates::restEnds, "941201");
            st.dates.append(dates, 57);
        }
        FILE* f = std::fopen(kHorseRegisterFile, "ab");
        std::fwrite(reg.data(), 1, reg.size(), f);
        std::fclose(f);
        return st;
    }();
    return s;
}

void restingStable() {
    const Stable& s = stable();
    plat::replaceGameFile(kTrainingHorses.name, s.horses.data(), s.horses.size());
    plat::replaceGameFile(kTrainingDates.name, s.dates.data(), s.dates.size());
}

void EnterWithTwentyRestsEnding(benchmark::State& state) {
    stable();
    std::string script;
    for (int i = 0; i < kPlayerSlots; ++i) script += "key Enter\n";
    for (auto _ : state) {
        state.PauseTiming();
        restingStable();
        emptyWindowStack();
        plat::loadScript(script);
        state.ResumeTiming();
        if (endFinishedRests() != kPlayerSlots) state.SkipWithError("not every rest ended");
    }
}
BENCHMARK(EnterWithTwentyRestsEnding)->Unit(benchmark::kMillisecond);

// What entering reads: both player's files, whole.
void ReadTheTrainingFiles(benchmark::State& state) {
    stable();
    restingStable();
    for (auto _ : state) {
        benchmark::DoNotOptimize(readWholeFile(kTrainingHorses.name));
        benchmark::DoNotOptimize(readWholeFile(kTrainingDates.name));
    }
}
BENCHMARK(ReadTheTrainingFiles)->Unit(benchmark::kMicrosecond);

// The day's race list at Nakayama on Saturday 2 January.
std::vector<std::string> raceRows() {
    static std::vector<std::string> rows = [] {
        std::vector<std::string> r;
        for (std::string& line : todaysRaceLines(kNakayama, 1, 2)) r.push_back(line);
        return r;
    }();
    return rows;
}

void EligibilityOverTheDaysRaces(benchmark::State& state) {
    stable();
    const std::vector<std::string> rows = raceRows();
    if (rows.empty()) state.SkipWithError("no races");
    for (auto _ : state)
        for (const std::string& row : rows) benchmark::DoNotOptimize(checkRace(horseName(19), kNakayama, row));
    state.counters["races"] = double(rows.size());
}
BENCHMARK(EligibilityOverTheDaysRaces)->Unit(benchmark::kMicrosecond);

// What one race's test reads: its conditions record and the player's
// register slots, once per race of the day.
void ReadConditionsAndSlots(benchmark::State& state) {
    stable();
    const std::vector<std::string> rows = raceRows();
    std::vector<char> record(kResultRecordSize), slots(size_t(kPlayerSlots) * kHorseRecordSize);
    for (auto _ : state)
        for (size_t i = 0; i < rows.size(); ++i) {
            readResultRecord(kNakayama, int(i), record.data());
            FILE* f = plat::openGameFile(kHorseRegisterFile, "rb");
            std::fseek(f, long(kFirstPlayerSlot) * kHorseRecordSize, SEEK_SET);
            benchmark::DoNotOptimize(std::fread(slots.data(), 1, slots.size(), f));
            std::fclose(f);
        }
}
BENCHMARK(ReadConditionsAndSlots)->Unit(benchmark::kMicrosecond);

}  // namespace
