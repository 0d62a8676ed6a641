// What settling the races nobody watched costs on the real data set: one
// post time at the four racecourses of a race day (odds, the unseen run,
// the payout and the result's records), and the twelve post times of a
// slept race day beside the same day under "/N".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "betting/unwatched.h"
#include "core/calendar.h"
#include "core/game_state.h"
#include "display/screen.h"
#include "platform/session.h"
#include "programme/race_programme.h"
#include "records/race_files.h"
#include "windows/racecourse_menu.h"

namespace {

namespace fs = std::filesystem;

// A copy of the data set on the first race day with four racecourses, its
// cards made.
void raceDay() {
    static bool done = false;
    if (done) return;
    done = true;
    bench::inGameDirectory("turfbet-bench");
    GameState& g = game();
    g = GameState{};
    g.musicFlag = '0';
    bench::onFirstFourCourseRaceDay();
    createRaceProgramme();
    rebuildActiveCourses();
}

// One post time: race 6 at every racecourse.
void BM_SettleOneSlotOfFourRacecourses(benchmark::State& state) {
    raceDay();
    GameState& g = game();
    for (auto _ : state) {
        g.nextRaceSlot = 7;
        g.hour = 14, g.minute = 30;
        settleUnwatchedRaces(-1);
    }
    state.counters["racecourses"] = rebuildActiveCourses();
}
BENCHMARK(BM_SettleOneSlotOfFourRacecourses)->Unit(benchmark::kMillisecond);

// The twelve post times of a race day, settled (0) or under "/N" (1).
void BM_SleptRaceDay(benchmark::State& state) {
    raceDay();
    GameState& g = game();
    g.resultsUpdate = state.range(0) == 1 ? 'N' : 'Y';
    for (auto _ : state)
        for (int race = 1; race <= kRacesPerDay; ++race) {
            g.nextRaceSlot = static_cast<int16_t>(race == kRacesPerDay ? 0 : race + 1);
            settleUnwatchedRaces(-1);
        }
    g.resultsUpdate = 'Y';
}
BENCHMARK(BM_SleptRaceDay)->Arg(0)->Arg(1)->ArgName("noResults")->Unit(benchmark::kMillisecond);

}  // namespace
