// The rules of the run that hold without the screen: the run's lengths, the
// speed points, the places, the margins and the times, and the bonuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "platform/console.h"
#include "racing/race_run.h"
#include "records/person_register.h"
#include "records/player_files.h"
#include "records/race_codes.h"
#include "rules/condition_bonus.h"
#include "tests/records/game_dir.h"

// Tests the rules as plain calls on values: distance to frame counts, odds to scores and speed
// points, columns to places and gaps, gaps to margins and times, and training or diary dates to
// bonuses. A lower column is further ahead, and a gap is measured to the horse placed just before.
// Where a rule draws at random, the test seeds the generator first and checks limits or relations
// rather than one drawn value.
TEST(RunGeometry, LengthsQuartersAndCallsByDistance) {
    // The rows follow 8 * distance100 - 16 for the run, with the calls at fifths of it, rounded
    // down: 20 gives 144 frames, and 144 / 5 = 28.8 puts the first call at frame 28.
    struct Case {
        int distance100, runFrames, quarterFrames, calls[4];
    } cases[] = {
        {10, 64, 18, {12, 25, 38, 51}},
        {20, 144, 38, {28, 57, 86, 115}},
        {36, 272, 70, {54, 108, 163, 217}},
    };
    for (const auto& c : cases) {
        RunGeometry g = runGeometry(c.distance100);
        EXPECT_EQ(g.runFrames, c.runFrames) << c.distance100;
        EXPECT_EQ(g.quarterFrames, c.quarterFrames) << c.distance100;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(g.callFrame[i], c.calls[i]) << c.distance100 << " call " << i;
    }
}

TEST(SpeedPoints, ScoreByOddsBands) {
    struct Case {
        float odds;
        int score;
    } cases[] = {{1.2f, 5},  {1.3f, 4},  {6.2f, 4},  {6.3f, 3}, {15.2f, 3},
                 {28.0f, 2}, {44.8f, 1}, {45.0f, 0}, {65.0f, 0}};
    for (const auto& c : cases) EXPECT_EQ(speedScore(c.odds, 0, 0), c.score) << c.odds;
    // Both bonuses add straight to the odds score, with no clamp at this stage: 5 + 2 + 2 = 9 and
    // 0 - 2 - 2 = -4.
    EXPECT_EQ(speedScore(1.2f, 2, 2), 9);
    EXPECT_EQ(speedScore(65.0f, -2, -2), -4);
}

TEST(SpeedPoints, AFavouriteInFormRunsTwoExtraColumnsEveryQuarter) {
    float odds[kHorses];
    std::fill(odds, odds + kHorses, 65.0f);
    odds[0] = 1.2f;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        seedRandom(seed);
        RaceRun run;
        run.horse[0].conditionBonus = 2;
        run.horse[0].jockeyBonus = 2;
        drawSpeedPoints(run, odds, 5);
        // The score of 9 is clamped to 8, and with at most 2 points a quarter there is one way to
        // share 8 over four quarters.
        for (int q = 0; q < kQuarters; ++q) EXPECT_EQ(run.horse[0].speedPoints[q], 2) << "seed " << seed;
        for (int h = 1; h < kHorses; ++h) {
            int sum = 0;
            for (int q = 0; q < kQuarters; ++q) {
                EXPECT_LE(run.horse[h].speedPoints[q], 2);
                sum += run.horse[h].speedPoints[q];
            }
            // The long shots score 0; a surprising dark horse beats the best score (clamped to 8).
            EXPECT_EQ(sum, h == 5 && run.surprise == 2 ? 8 : 0) << "seed " << seed << " horse " << h;
        }
    }
}

namespace {
// -1 marks a place not yet filled, and column 60 keeps the horses a test does not move short of
// the finish.
RaceRun emptyRun() {
    RaceRun run;
    for (int p = 0; p < kHorses; ++p) run.finishOrder[p] = run.gap[p] = -1;
    for (int h = 0; h < kHorses; ++h) run.horse[h].col = 60;
    return run;
}
}  // namespace

TEST(Places, SameFrameFinishGoesByHorseNumberAndLevelIsANose) {
    RaceRun run = emptyRun();
    run.horse[3].col = 5;
    run.horse[1].col = 5;
    run.horse[7].col = 2;  // ahead of both, but crossing in the same frame
    placeFinishers(run, 6);
    EXPECT_EQ(run.placed, 3);
    EXPECT_EQ(run.finishOrder[0], 1);
    EXPECT_EQ(run.finishOrder[1], 3);
    EXPECT_EQ(run.finishOrder[2], 7);
    EXPECT_EQ(run.gap[0], 0);
    EXPECT_EQ(run.gap[1], 0);
    EXPECT_EQ(run.gap[2], 0);  // ahead of the horse before it: level
    EXPECT_EQ(marginLabel(marginCode(marginFromGap(run.gap[1]))), plat::utf8ToSjis("ハナ　"));
    run.horse[9].col = 9;
    // Horses 1, 3 and 7 still stand past the line but are not placed again. The new gap counts
    // from horse 7, the last one placed: 9 - 2 = 7.
    placeFinishers(run, 9);
    EXPECT_EQ(run.finishOrder[3], 9);
    EXPECT_EQ(run.gap[3], 7);
}

TEST(Places, FallersFillTheLastPlacesFirstFallerLastAndNobodyTwice) {
    RaceRun run = emptyRun();
    placeFaller(run, 4);
    placeFaller(run, 2);
    placeFaller(run, 4);  // placed already
    // fallSlot is the lowest place a faller holds, so the places before it are left for finishers.
    EXPECT_EQ(run.fallSlot, 14);
    EXPECT_EQ(run.placed, 2);
    EXPECT_EQ(run.finishOrder[15], 4);
    EXPECT_EQ(run.finishOrder[14], 2);
    run.horse[4].col = run.horse[2].col = 0;
    placeFinishers(run, 3);  // fallers are placed already
    EXPECT_EQ(run.placed, 2);
}

TEST(Moves, ALeaderPastTheEdgeShiftsTheFieldButNotHorsesInTheAirOrFallen) {
    seedRandom(3);
    RaceRun run = emptyRun();
    run.horse[0].col = 1;
    run.horse[0].speedPoints[2] = 2;  // 2 or 3 columns: to -1 or -2
    run.horse[1].col = 30;
    run.horse[1].jumping = 1;
    run.horse[2].col = 30;
    run.horse[3].col = 30;
    run.horse[3].mishap = kFallen;
    moveRunner(run, 0, 2);
    // The shift depends on a draw, so it is read from horse 2, which is free to move, and then
    // expected of horse 4. A leader ending at -1 or -2 shifts the field by 1 or 2 and comes back
    // to column 0 itself.
    int shift = run.horse[2].col - 30;
    EXPECT_GE(shift, 1);
    EXPECT_LE(shift, 2);
    EXPECT_EQ(run.horse[0].col, 0);
    EXPECT_EQ(run.horse[1].col, 30);
    EXPECT_EQ(run.horse[3].col, 30);
    EXPECT_EQ(run.horse[4].col, 60 + shift);
}

TEST(Margins, IndexByGap) {
    // The index stops at 21, for a gap of 33 as for 200. Gap 1 is left out because its index is
    // drawn, and the loop below checks it.
    struct Case {
        int gap, index;
    } cases[] = {{0, 1}, {2, 4}, {8, 10}, {9, 11}, {15, 14}, {16, 15}, {32, 19}, {33, 21}, {200, 21}};
    for (const auto& c : cases) EXPECT_EQ(marginFromGap(c.gap), c.index) << c.gap;
    for (uint32_t seed = 1; seed < 30; ++seed) {
        seedRandom(seed);
        int i = marginFromGap(1);
        EXPECT_TRUE(i == 2 || i == 3);
    }
}

TEST(Times, StoredFormCarryAndGaps) {
    // The stored form is minutes * 1000 plus the remaining tenths: 955 tenths are one minute and
    // 355, so 1355. The carry therefore comes at 600: 1599 and one more tenth make 2000.
    EXPECT_EQ(storedTime(955), 1355);  // 1:35.5
    EXPECT_EQ(storedTime(1200), 2000);
    EXPECT_EQ(addTimeGap(1359, 2), 1361);
    EXPECT_EQ(addTimeGap(1599, 1), 2000);
    EXPECT_EQ(addTimeGap(1552, 5), 1557);
    // Two columns of gap make one tenth, rounded down: 11 / 2 = 5.
    EXPECT_EQ(timeGapTenths(2), 1);
    EXPECT_EQ(timeGapTenths(3), 1);
    EXPECT_EQ(timeGapTenths(4), 2);
    EXPECT_EQ(timeGapTenths(11), 5);
}

TEST(Times, WinnersTimeByClassWithinItsBand) {
    // The time limits are doubled for the 2000 m drawn here. Class 701 runs from 1240 to 1320
    // tenths, stored as 2040 to 2120; the stored form grows with the time, so it can be compared
    // directly.
    struct Case {
        int classCode, lowTenths, highTenths, lowStretch, highStretch;
    } cases[] = {
        {701, 620 * 2, 660 * 2, 227 * 2, 316 * 2},
        {999, 600 * 2, 610 * 2, 170 * 2, 185 * 2},
        {5, 610 * 2, 630 * 2, 180 * 2, 210 * 2},
        {100, 610 * 2, 630 * 2, 180 * 2, 210 * 2},
    };
    for (const auto& c : cases)
        for (uint32_t seed = 1; seed < 40; ++seed) {
            seedRandom(seed);
            WinnerTime w = drawWinnerTime(c.classCode, 2000);
            EXPECT_GE(w.time, storedTime(c.lowTenths)) << c.classCode;
            EXPECT_LE(w.time, storedTime(c.highTenths)) << c.classCode;
            EXPECT_LE(w.time % 1000, 599);
            EXPECT_GE(w.stretch, c.lowStretch);
            EXPECT_LE(w.stretch, c.highStretch);
        }
}

TEST(Times, FinishersFollowTheWinnerByTheirGaps) {
    seedRandom(8);
    RaceRun run;
    // Leaves places 0 to 13 to the finishers, so the last two gaps count for nobody.
    run.fallSlot = 14;
    const int gaps[kHorses] = {0, 0, 6, 40, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0};
    for (int p = 0; p < kHorses; ++p) run.gap[p] = static_cast<int16_t>(gaps[p]);
    RaceTimes t = computeRaceTimes(run, 999, 1600);
    EXPECT_EQ(t.finishers, 14);
    EXPECT_EQ(t.margin[2], 8);
    EXPECT_EQ(t.margin[3], 21);
    // The gap counts from the horse ahead, not from the winner: 40 columns add 20 tenths to the
    // time of the place before.
    EXPECT_EQ(t.time[3], addTimeGap(t.time[2], 20));
    EXPECT_LE(t.time[0], t.time[1]);
}

class BonusDir : public GameDirTest {};

TEST_F(BonusDir, TrainingConditionBonus) {
    using namespace training_dates;
    // One course gives 1 and three give 2. Six races cost the single course its point, while four
    // leave two courses at 2. Being left to the trainer outweighs five dated courses, and no date
    // at all gives -2 at 0 races and at 9.
    struct Case {
        const char* what;
        std::vector<const Field*> dated;
        int races, bonus;
    } cases[] = {
        {"three courses", {&dirt, &slope, &pool}, 0, 2},
        {"one course", {&wood}, 3, 1},
        {"left to the trainer with all five", {&leftToTrainer, &dirt, &mainTrack, &slope, &pool, &wood}, 0, 1},
        {"not trained", {}, 0, -2},
        {"one course, six races since the rest", {&dirt}, 6, 0},
        {"not trained, nine races", {}, 9, -2},
        {"two courses, four races", {&dirt, &pool}, 4, 2},
    };
    for (const auto& c : cases) {
        char line[layout.length];
        std::memset(line, ' ', sizeof line);
        for (const Field* f : c.dated) std::memcpy(fieldAt(line, *f), "940501", 6);
        setNumber(line, racesSinceRest, c.races);
        EXPECT_EQ(trainingBonus(line), c.bonus) << c.what;
    }
}

TEST_F(BonusDir, ExclusiveJockeyBonusFromHisDiary) {
    EXPECT_EQ(exclusiveJockeyBonus(), -2);  // no diary: no activity since his last ride
    std::string diary = plat::utf8ToSjis("通常訓,地獄特,精神修,ﾘﾗｯｸｽ ,デート,お  酒") + "\r\n";
    // Six columns of 6 bytes and five commas make 41, and the line end makes 43. The columns start
    // at 0, 7, 14, 21, 28 and 35, which the replace() calls below rely on.
    ASSERT_EQ(diary.size(), 43u);
    std::string line(41, ' ');
    line += "\r\n";
    writeFile(kJockeyDiaryFile, diary + line);
    EXPECT_EQ(exclusiveJockeyBonus(), -2);
    line.replace(7, 6, "940501");
    writeFile(kJockeyDiaryFile, diary + line);
    EXPECT_EQ(exclusiveJockeyBonus(), 1);
    // With the date already at 7, three columns are now filled, which raises the bonus from 1 to
    // 2.
    line.replace(35, 6, "940502");
    line.replace(0, 6, "940502");
    writeFile(kJockeyDiaryFile, diary + line);
    EXPECT_EQ(exclusiveJockeyBonus(), 2);
    writeFile(kJockeyDiaryFile, diary + "94");  // cut short: no whole date
    EXPECT_EQ(exclusiveJockeyBonus(), -2);
}
