// What a watched race costs: composing one frame into the plane buffers
// (beside a bare copy of the four planes), preparing the view from the
// data set's sheets, and a whole 3600 m race headless, where pauses take no
// time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/game_state.h"
#include "core/random.h"
#include "display/screen.h"
#include "platform/session.h"
#include "racing/race_run.h"
#include "racing/race_view.h"
#include "records/race_files.h"
#include "records/record_layout.h"

namespace {

// The card starts as kRaceCardSize spaces and only the fields named here are written over it, so
// any other field reads as blank. The benchmarks vary just the distance and the track.
std::string raceCard(int distance, int track) {
    std::string c(kRaceCardSize, ' ');
    char* p = c.data();
    // One above the course index 4 that the benchmarks pass to prepareRaceViewFromCard with this
    // card.
    setNumber(p, race_card::course, 5);
    setNumber(p, race_card::month, 5);
    setNumber(p, race_card::day, 7);
    setNumber(p, race_card::raceType, 13);
    setNumber(p, race_card::classCode, 999);
    setNumber(p, race_card::distance, distance);
    setNumber(p, race_card::track, track);
    for (int h = 0; h < kRunners; ++h) {
        char* r = fieldAt(p, race_card::runner, h);
        // Integer division pairs the runners: 0 and 1 get bracket 1, 2 and 3 get bracket 2.
        setNumber(r, runner_entry::bracket, h / 2 + 1);
        setNumber(r, runner_entry::jockeyNo, 100 + h);
        setNumber(r, runner_entry::trainerNo, 200 + h);
    }
    return c;
}

// A game directory holding the data set's race sheets, the headless
// platform and the display, once per process.
void setUpOnce() {
    // Each benchmark calls this first; after the first call the directory, session and game state
    // are shared and not reset.
    static bool done = false;
    if (done) return;
    done = true;
    static const std::string dir =
        std::filesystem::temp_directory_path() / ("turfrace-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* name : {"BABA", "BABA2", "ITEM", "UMA", "NYAKE", "KAGENIN", "MIIRA", "MOGURA", "YANK"})
        std::filesystem::copy_file(std::string(TURF_DATASET_DIR) + "/" + name + ".XG4", dir + "/" + name + ".XG4",
                                   std::filesystem::copy_options::overwrite_existing);
    // Carrying on after a failed change would run the session in whatever directory the process
    // was started from.
    if (::chdir(dir.c_str()) != 0) std::abort();
    ::setenv("TURFHOLD_VIDEO", "headless", 1);
    plat::startSession();
    initDisplay();
    game() = GameState{};
    game().paletteMode = 'A';
    // The lambda can use dir without a capture because dir is static, and as dir was constructed
    // before this registration, it is destroyed only after the handler has run.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);  // the directory made here, wherever the current one is
    });
}

void fieldOdds(float odds[kHorses]) {
    // Horse 0 gets 1.2, horse 1 gets 5.2, horse 2 gets 9.2, so no two horses share the same odds.
    for (int h = 0; h < kHorses; ++h) odds[h] = 1.2f + 4.0f * static_cast<float>(h);
}

void BM_ComposeFrame(benchmark::State& state) {
    setUpOnce();
    std::string card = raceCard(2000, 54);
    prepareRaceViewFromCard(4, card.data());
    allocatePagingBuffers();
    Planes to = framePlanes();
    const RaceView& v = raceView();
    RaceRun& run = raceRun();
    // Spreads the horses four columns apart, horse 3 at column 12, so their sprites are not all
    // drawn at one column.
    for (int h = 0; h < kHorses; ++h) run.horse[h].col = static_cast<int16_t>(4 * h);
    int s = 0;
    for (auto _ : state) {
        // s runs from 0 to 79 and the last argument moves in steps of 4, returning to 0 every 20
        // frames.
        drawViewBackground(to, s, (s * 4) % 80);
        putMasked(to, 30, kMarkerRow, v.marker[3]);
        putMasked(to, 30, kObstacleRow, v.item[3]);
        putMasked(to, 70, kMarkerRow, v.marker[4]);
        putMasked(to, 70, kObstacleRow, v.item[2]);
        for (int h = 0; h < kHorses; ++h) {
            // Each horse owns kRunningSteps consecutive sprites; at s = 4 horse 2 draws entry 2 *
            // kRunningSteps + 1.
            putMasked(to, run.horse[h].col, run.horse[h].lane, v.running[h * kRunningSteps + s % 3]);
            drawNumber(to, h);
        }
        putMasked(to, 10, 0, v.goalTop);
        putMasked(to, 10, kGoalLineRow, v.goalLine);
        // Makes the compiler treat the planes as read, so the drawing cannot be dropped as dead
        // stores.
        benchmark::ClobberMemory();
        s = (s + 1) % 80;
    }
    releasePagingBuffers();
}
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMicrosecond);

void BM_CopyFourPlanes(benchmark::State& state) {
    setUpOnce();
    allocatePagingBuffers();
    Planes from = framePlanes();
    Planes screen = screenPlanes();
    for (auto _ : state) {
        // Nothing is composed first: the copy moves the same number of bytes whatever the buffers
        // hold.
        for (int p = 0; p < 4; ++p) std::memcpy(screen.plane[p], from.plane[p], kPlaneBufferBytes);
        benchmark::ClobberMemory();
    }
    releasePagingBuffers();
}
BENCHMARK(BM_CopyFourPlanes)->Unit(benchmark::kMicrosecond);

void BM_PrepareRaceView(benchmark::State& state) {
    setUpOnce();
    std::string card = raceCard(2000, 17);
    // The card is built once outside the loop, so the time is that of the preparation alone.
    for (auto _ : state) prepareRaceViewFromCard(4, card.data());
}
BENCHMARK(BM_PrepareRaceView)->Unit(benchmark::kMillisecond);

void BM_WholeRace3600(benchmark::State& state) {
    setUpOnce();
    std::string card = raceCard(3600, 17);
    float odds[kHorses];
    fieldOdds(odds);
    // Restarts at 1 whenever the library calls this function again, so each run goes through the
    // same sequence of seeds.
    uint32_t seed = 1;
    for (auto _ : state) {
        // Seeding and preparing come before every race but stay out of its time;
        // BM_PrepareRaceView measures the preparation.
        state.PauseTiming();
        seedRandom(seed++);
        prepareRaceViewFromCard(4, card.data());
        state.ResumeTiming();
        runRace(raceRun(), odds, 5);
    }
}
BENCHMARK(BM_WholeRace3600)->Unit(benchmark::kMillisecond);

}  // namespace
