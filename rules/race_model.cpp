/*
 * Decides a race by drawing from odds and bonuses, then turns the finished run into places,
 * margins and times. The bonuses must be set before the speed points are drawn, since the score
 * adds them, and the points before any horse moves. Columns shrink towards the goal: finishers
 * fill the finishing order from the front and fallers from the back, so the fall slot ends up as
 * the number of finishers. The times come last, from that count and the stored gaps.
 */
#include "rules/race_model.h"

#include <cmath>
#include <cstdio>

#include "core/random.h"
#include "records/race_files.h"
#include "records/record_layout.h"
#include "rules/condition_bonus.h"

namespace {

FallDraw fallDraw = nullptr;

bool fallen(const Runner& r) { return r.mishap == kFallen; }

}  // namespace

void setFallDraw(FallDraw draw) { fallDraw = draw; }
int drawFall(int lo, int hi) { return fallDraw ? fallDraw(lo, hi) : randomRange(lo, hi); }

RunGeometry runGeometry(int distance100) {
    RunGeometry g{};
    // At 1600 m (16) the run is 112 frames, a quarter (112 + 8) / 4 = 30, and the calls fall at
    // frames 22, 44, 67 and 89.
    g.runFrames = distance100 * 8 - 16;
    g.quarterFrames = (g.runFrames + 8) / 4;
    for (int i = 0; i < kCalls; ++i) g.callFrame[i] = (i + 1) * g.runFrames / 5;
    return g;
}

void computeRunnerBonuses(RaceRun& run, const char* card) {
    bool jockeyRides = false;
    for (int h = 0; h < kHorses; ++h)
        if (fieldBytes(fieldAt(card, race_card::runner, h), runner_entry::jockeyNo) == "0000") jockeyRides = true;
    // Asked for once and only if he rides at all; all his runners then share the one value.
    int jockey = jockeyRides ? exclusiveJockeyBonus() : 0;
    for (int h = 0; h < kHorses; ++h) {
        const char* entry = fieldAt(card, race_card::runner, h);
        Runner& r = run.horse[h];
        if (fieldBytes(entry, runner_entry::trainerNo) == "0000")
            r.conditionBonus = static_cast<int16_t>(playerRunnerBonus(
                std::string_view(fieldAt(entry, runner_entry::horseName), runner_entry::horseName.width)));
        else r.conditionBonus = static_cast<int16_t>(randomRange(-1, 1));
        r.jockeyBonus = static_cast<int16_t>(fieldBytes(entry, runner_entry::jockeyNo) == "0000" ? jockey : 0);
    }
}

int speedScore(float winOdds, int conditionBonus, int jockeyBonus) {
    // Longer odds score lower: 4.0 gives 61 / 14, cut to 4, and 100.0 gives -19 / 14, cut to -1.
    // The cut is towards zero and comes before the bonuses are added.
    double base = (81.0 - std::sqrt(static_cast<double>(winOdds)) * 10.0) / 14.0;
    return static_cast<int>(base) + conditionBonus + jockeyBonus;
}

void drawSpeedPoints(RaceRun& run, const float winOdds[kHorses], int darkHorse) {
    run.surprise = randomRange(1, 3);
    // Starting from 0 means a field of scores at or below zero still gives the dark horse 1.
    int best = 0;
    if (run.surprise == 2)
        for (int h = 0; h < kHorses; ++h) {
            int s = speedScore(winOdds[h], run.horse[h].conditionBonus, run.horse[h].jockeyBonus);
            if (s > best) best = s;
        }
    for (int h = 0; h < kHorses; ++h) {
        Runner& r = run.horse[h];
        int score = speedScore(winOdds[h], r.conditionBonus, r.jockeyBonus);
        // The best score is taken before clamping, so a best of 8 makes 9 here and the clamp below
        // brings it back to 8, level with the best.
        if (run.surprise == 2 && h == darkHorse) score = best + 1;
        if (score < 0) score = 0;
        // Eight points are all that four quarters of two can hold; with a higher score the draw
        // below would never find room and would loop for ever.
        if (score > 2 * kQuarters) score = 2 * kQuarters;
        for (int q = 0; q < kQuarters; ++q) r.speedPoints[q] = 0;
        for (int point = 0; point < score; ++point) {
            int q;
            // Draws again while the quarter is full. A score of 8 therefore always ends as two
            // points in each quarter.
            do q = randomRange(0, kQuarters - 1);
            while (r.speedPoints[q] >= 2);
            ++r.speedPoints[q];
        }
    }
}

bool isPlaced(const RaceRun& run, int h) {
    // Relies on empty places holding -1. The array's default zeros would read as horse 0 in every
    // place, so they must be overwritten before the run.
    for (int p = 0; p < kHorses; ++p)
        if (run.finishOrder[p] == h) return true;
    return false;
}

void placeFaller(RaceRun& run, int h) {
    // A second call for the same horse changes nothing, and the slot cannot drop below 0. The
    // first faller takes index 15, the next 14.
    if (run.fallSlot <= 0 || isPlaced(run, h)) return;
    --run.fallSlot;
    run.finishOrder[run.fallSlot] = static_cast<int16_t>(h);
    ++run.placed;
}

void placeFinishers(RaceRun& run, int finishCol) {
    for (int h = 0; h < kHorses; ++h) {
        // Columns fall towards the goal, so a larger column has not reached it yet.
        if (run.horse[h].col > finishCol || isPlaced(run, h)) continue;
        int p = 0;
        while (p < kHorses && run.finishOrder[p] >= 0) ++p;
        if (p == kHorses) return;
        int gap = 0;
        if (p > 0) {
            // Measured from the columns as they stand at this moment: 8 behind 5 is a gap of 3. A
            // horse placed later only because of its number may be further left, and then the gap
            // counts as 0.
            gap = run.horse[h].col - run.horse[run.finishOrder[p - 1]].col;
            if (gap < 0) gap = 0;
        }
        run.finishOrder[p] = static_cast<int16_t>(h);
        run.gap[p] = static_cast<int16_t>(gap);
        ++run.placed;
    }
}

void moveRunner(RaceRun& run, int h, int quarter) {
    if (quarter < 0) quarter = 0;
    if (quarter >= kQuarters) quarter = kQuarters - 1;
    Runner& r = run.horse[h];
    // One call moves a horse 0 to 3 columns, as a quarter holds at most two points.
    r.col = static_cast<int16_t>(r.col - (randomRange(0, 1) + r.speedPoints[quarter]));
    if (r.col >= 0) return;
    // From column -2 the field shifts right by 2. The loop includes the mover itself, which is
    // what brings it back to 0 unless it is jumping or fallen.
    int shift = -r.col;
    for (Runner& other : run.horse)
        if (!fallen(other) && !other.jumping) other.col = static_cast<int16_t>(other.col + shift);
}

// ---- margins and times ----

int marginFromGap(int g) {
    // The steps widen with the gap: 2..8 give 4..10, 9..15 give 11..14, 16..32 give 15..19, and
    // anything larger 21. Index 20 is not produced.
    if (g <= 0) return 1;
    if (g == 1) return randomRange(2, 3);
    if (g <= 8) return g + 2;
    if (g <= 15) return (g + 1) / 2 + 6;
    if (g <= 32) return (g + 3) / 4 + 11;
    return 21;
}

WinnerTime drawWinnerTime(int classCode, int distanceMetres) {
    int t1000, u1000;
    if (classCode >= 701 && classCode <= 703) {
        t1000 = randomRange(620, 660);
        u1000 = randomRange(227, 316);
    } else if (classCode == 999) {
        t1000 = randomRange(600, 610);
        u1000 = randomRange(170, 185);
    } else {  // the money classes and 100
        t1000 = randomRange(610, 630);
        u1000 = randomRange(180, 210);
    }
    // Both draws are tenths for 1000 m and scale with the distance. Only the time is put in the
    // stored form; the stretch stays in plain tenths.
    double kilometres = distanceMetres / 1000.0;
    WinnerTime w;
    w.time = storedTime(static_cast<int>(t1000 * kilometres));
    w.stretch = static_cast<int>(u1000 * kilometres);
    return w;
}

// 960 tenths become 1360: one minute and 36.0 seconds.
int storedTime(int tenths) { return tenths / 600 * 1000 + tenths % 600; }

int timeGapTenths(int g) {
    if (g <= 1) return randomRange(0, 1);
    if (g <= 3) return 1;
    // Two columns cost one more tenth: gaps of 4 and 5 give 2, 6 and 7 give 3.
    return (g - 4) / 2 + 2;
}

int addTimeGap(int stored, int tenths) {
    int t = stored + tenths;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", t);
    // With four padded digits the second is the tens of seconds, so 6 or more means a full minute:
    // 1598 + 5 = 1603 becomes 2003. This holds for times under ten minutes.
    if (digits[1] > '5') t += 400;
    return t;
}

RaceTimes computeRaceTimes(const RaceRun& run, int classCode, int distanceMetres) {
    RaceTimes t;
    t.finishers = run.fallSlot;
    // When every horse fell there is no winner to time, and the result keeps its zeros.
    if (t.finishers <= 0) return t;
    WinnerTime w = drawWinnerTime(classCode, distanceMetres);
    t.time[0] = w.time;
    t.stretch[0] = w.stretch;
    t.margin[0] = -1;
    for (int p = 1; p < t.finishers; ++p) {
        // Each time builds on the one before it, so places must be worked through in order.
        t.time[p] = addTimeGap(t.time[p - 1], timeGapTenths(run.gap[p]));
        t.stretch[p] = t.stretch[p - 1] + randomRange(-2, 10);
        t.margin[p] = marginFromGap(run.gap[p]);
    }
    return t;
}
