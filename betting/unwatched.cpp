#include "betting/unwatched.h"

#include <cstring>
#include <memory>
#include <string>

#include "betting/tickets.h"
#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "core/random.h"
#include "music/music.h"
#include "platform/files.h"
#include "platform/sj_literal.h"
#include "records/list_file.h"
#include "records/race_codes.h"
#include "records/race_files.h"
#include "records/record_layout.h"
#include "rules/held_odds.h"
#include "rules/odds.h"
#include "rules/race_result.h"
#include "rules/race_weather.h"
#include "windows/racecourse_menu.h"

namespace {

constexpr int kStartRounds = 16;
constexpr int kStartColumn = 68;
constexpr int kGroundStep = 4;
constexpr int kPostEvery = 16;
constexpr int kTakeOffReach = 6;
constexpr int kFlatFallRange = 4999;
constexpr int kLandingFallRange = 99;
constexpr const char* kWaitMusic = "WAIT.MD";

bool fallen(const Runner& r) { return r.mishap == kFallen; }
bool within(int col, int post) { return col >= post && col <= post + kTakeOffReach; }

void takeOff(Runner& r, int column) {
    r.jumping = 1;
    r.jumpStep = 0;
    r.col = static_cast<int16_t>(column + 3);
}

// A horse in the air: the next step of the jump; after the third it lands,
// and may fall on landing (a horse already placed no longer falls).
void advanceJump(RaceRun& run, int h) {
    Runner& r = run.horse[h];
    ++r.jumpStep;
    if (r.jumpStep <= 2) return;
    r.jumping = 0;
    if (isPlaced(run, h)) return;
    r.mishap = static_cast<int16_t>(drawFall(0, kLandingFallRange));
    if (fallen(r)) placeFaller(run, h);
}

bool datedToday(const char* card) {
    const GameState& g = game();
    return fieldNumber(card, race_card::month) == g.month && fieldNumber(card, race_card::day) == g.day;
}

// The race of the card has been run and recorded: its course's conditions
// file holds this year's result of it (the record holds an earlier year's
// running until then, and each race is run once a year).
bool recordedThisYear(int course, const char* card) {
    char record[kResultRecordSize];
    const int meetingNo = static_cast<int>(fieldNumber(card, race_card::meetingNo));
    const int meetingDay = static_cast<int>(fieldNumber(card, race_card::meetingDay));
    const int raceNo = static_cast<int>(fieldNumber(card, race_card::raceNo));
    return readResultRecord(course, raceIndex(meetingNo, meetingDay, raceNo), record) &&
           resultIdentityMatches(record, meetingNo, meetingDay, raceNo) &&
           fieldNumber(record, race_result::year) == fieldNumber(card, race_card::year);
}

// The card of the race that started last at the course, when it is today's.
bool lastStartedCard(int course, std::string& card) {
    const GameState& g = game();
    const int cardIndex = g.nextRaceSlot == 0 ? kRacesPerDay - 1 : g.nextRaceSlot - 2;
    if (g.nextRaceSlot == 1 || racesToday(course) <= cardIndex) return false;
    card.assign(kRaceCardSize, '\0');
    return readRaceCard(course, cardIndex, card.data()) && datedToday(card.data());
}

}  // namespace

bool startedRaceLeftUnsettled() {
    if (game().resultsUpdate == 'N') return false;
    std::string card;
    for (int course = 0; course < kRacecourses; ++course)
        if (lastStartedCard(course, card) && !recordedThisYear(course, card.data())) return true;
    return false;
}

RaceRun& quickRun() {
    static RaceRun run;
    return run;
}

int quickRace(int course) {
    RaceRun& run = quickRun();
    // 1.-2. The day's weather and going; the card must be today's.
    ensureWeather(course);
    std::string card(kRaceCardSize, '\0');
    if (oddsCourse != course || !readRaceCard(course, oddsCardIndex, card.data()) || !datedToday(card.data()))
        return -1;

    // 3.-4. Bonuses, lengths, the horses at the start.
    computeRunnerBonuses(run, card.data());
    run.distance100 = static_cast<int>(fieldNumber(card.data(), race_card::distance) / 100);
    const int track = static_cast<int>(fieldNumber(card.data(), race_card::track));
    run.jumpRace =
        jumpTrack(track) || jumpRaceType(static_cast<int>(fieldNumber(card.data(), race_card::raceType))) ? 1 : 0;
    run.geometry = runGeometry(run.distance100);
    for (Runner& r : run.horse) {
        r.col = kStartColumn;
        r.jumping = r.jumpStep = r.mishap = 0;
    }
    for (int p = 0; p < kHorses; ++p) run.finishOrder[p] = run.gap[p] = -1;
    run.fallSlot = kHorses;
    run.placed = 0;
    run.frames = 0;
    for (auto& call : run.callCols)
        for (auto& c : call) c = -1;

    // 5. Speed points, as for a watched race.
    float odds[kHorses];
    for (int h = 0; h < kHorses; ++h) odds[h] = winOdds(h + 1);
    drawSpeedPoints(run, odds, darkHorse);

    // 6. The start.
    for (int round = 0; round < kStartRounds; ++round)
        for (Runner& r : run.horse) r.col = static_cast<int16_t>(r.col - randomRange(2, 3));

    // 7. The main run: posts every 16 frames from the start, the goal at L.
    const int L = run.geometry.runFrames;
    int postA = -1, postB = -1;
    for (int f = 0; f < L + 8; ++f) {
        if (f >= 1) {
            if (f == L || (f < L && f % kPostEvery == 0)) {
                postB = postA;
                postA = 0;
            }
            postA += kGroundStep;
            postB += kGroundStep;
        }
        const int quarter = run.geometry.quarterFrames > 0 ? f / run.geometry.quarterFrames : 0;
        for (int h = 0; h < kHorses; ++h) {
            Runner& r = run.horse[h];
            if (fallen(r)) {
                if (r.col < 79) r.col = static_cast<int16_t>(r.col + kGroundStep);
                continue;
            }
            if (!run.jumpRace) {
                if (f < L) {
                    r.mishap = static_cast<int16_t>(drawFall(0, kFlatFallRange));
                    if (fallen(r)) {
                        placeFaller(run, h);
                        continue;
                    }
                }
                moveRunner(run, h, quarter);
                continue;
            }
            if (!r.jumping) {
                if (within(r.col, postA) && f < L) takeOff(r, postA);
                else if (within(r.col, postB)) takeOff(r, postB);
                else if (r.col <= 6 && f < L - 3 && (postA == 63 || postA == 64 || postB == 63 || postB == 64))
                    takeOff(r, 0);
            }
            if (r.jumping) {
                advanceJump(run, h);
                continue;
            }
            if (r.jumpStep > 2) r.jumpStep = 0;
            if (fallen(r)) continue;
            moveRunner(run, h, quarter);
        }
        for (int i = 0; i < kCalls; ++i)
            if (run.geometry.callFrame[i] == f)
                for (int h = 0; h < kHorses; ++h)
                    run.callCols[i][h] = fallen(run.horse[h]) ? kFallenAtCall : run.horse[h].col;
        if (f >= L) placeFinishers(run, postA - 4);
        ++run.frames;
    }

    // 8. The run-in: the posts stand, every horse still running goes on.
    const int finishCol = postA - 3;
    for (int round = 0; run.placed < kHorses && round < 100000; ++round) {
        for (int h = 0; h < kHorses; ++h) {
            Runner& r = run.horse[h];
            if (fallen(r)) continue;
            r.col = static_cast<int16_t>(r.col - randomRange(2, 3));
            if (!run.jumpRace) continue;
            if (!r.jumping) {
                if (!within(r.col, postB)) {
                    if (r.jumpStep > 2) r.jumpStep = 0;
                    continue;
                }
                takeOff(r, postB);
            }
            advanceJump(run, h);
        }
        placeFinishers(run, finishCol);
        ++run.frames;
    }
    return 0;
}

void settleUnwatchedRaces(int exceptCourse) {
    GameState& g = game();
    // 1. Switched off by "/N".
    if (g.resultsUpdate == 'N') return;

    // The registers and race files stay open while the races are settled.
    plat::HeldGameFiles held;

    // 2. The wait window and its music.
    const std::string music = music::currentMusicName();
    music::switchMusic(kWaitMusic, g.musicFlag == '1');
    const char* lines[2] = {"   レース結果更新中   "_sj, "しばらくお待ち下さい。"_sj};
    openWaitWindow(2, lines);

    // 3. The rows of a list or form open under the settling are its own:
    // the result rows and the payout form are built in the same buffer.
    auto keptRows = std::make_unique<ListState>(listState);

    // 4. Results are up to date from here on.
    if (g.currentPlace != kPlaceWatchingRace) g.lastSeenSlot = g.nextRaceSlot;

    // 5.-6. The race that started last, at every racecourse that holds it.
    const bool started = g.nextRaceSlot != 1;
    const int cardIndex = g.nextRaceSlot == 0 ? kRacesPerDay - 1 : g.nextRaceSlot - 2;
    const int active = rebuildActiveCourses();
    for (int i = 0; started && i < active; ++i) {
        const int course = g.activeCourses[i];
        if (course == exceptCourse || racesToday(course) <= cardIndex) continue;
        if (holdOdds(course, cardIndex) != 0) continue;
        std::string card(kRaceCardSize, '\0');
        if (!readRaceCard(course, cardIndex, card.data()) || !datedToday(card.data())) continue;
        // Settled already, before a game ended in the middle of the slot.
        if (recordedThisYear(course, card.data())) continue;
        if (quickRace(course) != 0) continue;
        const RaceRun& run = quickRun();
        if (!settleRace(course, 0, run)) continue;
        payOut(0);
        recordRaceResult(raceOutcome(course, cardIndex, card, run, settledTimes(), payouts));
        showCash();  // the prize money, and the end conditions it may meet
    }

    // 7.-8. The rows back, the window closed, the tickets spent (unless no
    // race has started: they are for the first race still).
    listState = *keptRows;
    closeWaitWindow(2, lines);
    if (started) emptyTickets();
    music::switchMusic(music, g.musicFlag == '1');
}
