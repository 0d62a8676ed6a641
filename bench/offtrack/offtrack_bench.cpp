// The off-track hall's prediction (one odds computation) and the live talk
// of its entrance, and the desk's management table and newspaper on the real
// data set, headless, each beside the time it takes only to read the files it
// reads once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "bench/scratch_dir.h"
#include "core/calendar.h"
#include "core/game_state.h"
#include "core/speaker.h"
#include "display/screen.h"
#include "offtrack/offtrack_hall.h"
#include "platform/script.h"
#include "platform/session.h"
#include "programme/race_programme.h"
#include "records/horse_register.h"
#include "records/pedigree.h"
#include "records/person_register.h"
#include "records/race_files.h"
#include "records/record_file.h"
#include "reference/reference_desk.h"
#include "rules/odds.h"
#include "windows/racecourse_menu.h"

namespace {

// A copy of the data set on the first race day with four racecourses, its
// cards made, at 10:00 before the first race; the first racecourse of the
// day's menu.
int raceDay() {
    static int course = -1;
    if (course >= 0) return course;
    bench::inGameDirectory("turfofftrack-bench");
    GameState& g = game();
    g = GameState{};
    g.musicFlag = '0';
    bench::onFirstFourCourseRaceDay();
    createRaceProgramme();
    rebuildActiveCourses();
    g.hour = 10, g.minute = 0;
    g.nextRaceSlot = 1;
    course = g.activeCourses[0];
    return course;
}

void readAll(const std::vector<std::string>& files) {
    for (const std::string& f : files) benchmark::DoNotOptimize(readWholeFile(f));
}

void BM_Prediction(benchmark::State& state) {
    const int course = raceDay();
    for (auto _ : state)
        if (computeOdds(course, 0) != 0) state.SkipWithError("no odds for the first race");
}
BENCHMARK(BM_Prediction)->Unit(benchmark::kMillisecond);

void BM_ReadPredictionFiles(benchmark::State& state) {
    const int course = raceDay();
    for (auto _ : state)
        readAll(
            {courseFileName(course, "dnm"), kSireEarningsFile, kDamEarningsFile, kHorseIndexFile, kJockeyIndexFile});
}
BENCHMARK(BM_ReadPredictionFiles)->Unit(benchmark::kMillisecond);

// One six-second refresh of the entrance's live talk as the player sees it:
// the talk standing put back, a random tipster's new talk read and drawn.
void BM_LiveRefresh(benchmark::State& state) {
    raceDay();
    game().currentPlace = kPlaceOffTrackHall;
    showLiveTalk();
    for (auto _ : state) {
        closeKeptSpeakerDialog();
        showLiveTalk();
    }
    closeKeptSpeakerDialog();
    game().currentPlace = kPlaceHome;
}
BENCHMARK(BM_LiveRefresh)->Unit(benchmark::kMillisecond);

// A tipster's portrait (the largest of the six) and the conversation file
// with its index.
void BM_ReadLiveRefreshFiles(benchmark::State& state) {
    raceDay();
    for (auto _ : state) readAll({"yoso3.xg4", "KAIWA.IDX", "KAIWA.DTA"});
}
BENCHMARK(BM_ReadLiveRefreshFiles)->Unit(benchmark::kMillisecond);

// The table opened and closed with a key.
void BM_ManagementTable(benchmark::State& state) {
    raceDay();
    for (auto _ : state) {
        plat::loadScript("key Enter\n");
        showManagementTable();
    }
}
BENCHMARK(BM_ManagementTable)->Unit(benchmark::kMillisecond);

void BM_ReadManagementTableFiles(benchmark::State& state) {
    raceDay();
    for (auto _ : state) readAll({"hisho.xg4"});
}
BENCHMARK(BM_ReadManagementTableFiles)->Unit(benchmark::kMillisecond);

// The first racecourse chosen, its next race's card shown and closed.
void BM_Newspaper(benchmark::State& state) {
    raceDay();
    for (auto _ : state) {
        plat::loadScript("key Enter\nidle 2\nkey Esc\n");
        readNewspaper();
    }
}
BENCHMARK(BM_Newspaper)->Unit(benchmark::kMillisecond);

// The day's cards of the racecourse (the newspaper reads one of them) and
// the card's form.
void BM_ReadNewspaperFiles(benchmark::State& state) {
    const int course = raceDay();
    for (auto _ : state) readAll({courseFileName(course, "dnm"), "denma.frm"});
}
BENCHMARK(BM_ReadNewspaperFiles)->Unit(benchmark::kMillisecond);

}  // namespace
