// A race as the rules decide it, watched or not: the sixteen runners and
// their columns, the field's bonuses, the speed points drawn before the
// start, the finishing order as the horses pass the goal, the margins and
// the times.
#pragma once
#include <cstdint>

constexpr int kHorses = 16;
constexpr int kCalls = 4;
constexpr int kQuarters = 4;
constexpr int kFallen = 4;  // the mishap draw that means the horse fell
constexpr int16_t kFallenAtCall = 32000;
constexpr int kStartFrames = 10;

struct Runner {
    int16_t col = 0;   // screen column; 68 at the start
    int16_t lane = 0;  // pixel row: 78 + 16 h
    int16_t jumping = 0;
    int16_t jumpStep = 0;  // 0..3
    int16_t mishap = 0;    // the last fall draw; kFallen once fallen
    int16_t speedPoints[kQuarters] = {};
    int16_t conditionBonus = 0;
    int16_t jockeyBonus = 0;
};

// The lengths of a run by its distance in hundreds of metres: L frames of
// main run, quarters of (L + 8) / 4 frames, the four calls at (i + 1) L / 5.
struct RunGeometry {
    int runFrames;
    int quarterFrames;
    int callFrame[kCalls];
};
RunGeometry runGeometry(int distance100);

struct RaceRun {
    Runner horse[kHorses];
    int distance100 = 0;
    int jumpRace = 0;
    RunGeometry geometry{};
    int16_t finishOrder[kHorses] = {};  // horse by place, -1 while empty
    int16_t gap[kHorses] = {};          // columns behind the horse placed before
    int16_t fallSlot = kHorses;         // fallers fill the last places, first faller last
    int16_t placed = 0;
    int16_t callCols[kCalls][kHorses] = {};
    int surprise = 0;  // the speed points' surprise draw, 1..3
    int frames = 0;    // frames presented (the start, the run and the run-in)
};

// ---- the field's bonuses ----
// Condition bonus: -1..1 at random for another owner's runner, the training
// bonus for a runner of the player's (trainer "0000"). Jockey bonus: the
// exclusive jockey's preparation for runners he rides (jockey "0000"), else 0.
void computeRunnerBonuses(RaceRun& run, const char* card);

// ---- speed points ----
// The score of a horse before the surprise: trunc((81 - sqrt(odds) x 10) / 14)
// plus its bonuses.
int speedScore(float winOdds, int conditionBonus, int jockeyBonus);
// Draws the surprise and hands out every horse's score, clamped to 0..8, a
// point at a time into random quarters of at most two points each. On a
// surprise of 2 the dark horse gets one more than the best score.
void drawSpeedPoints(RaceRun& run, const float winOdds[kHorses], int darkHorse);

// ---- pieces of the run ----
// Moves horse h by a random 0..1 plus its points for the quarter; a horse
// that passes the left edge shifts every horse on the ground and not fallen
// right by as much, so that it stands at column 0.
void moveRunner(RaceRun& run, int h, int quarter);
// Horse h falls: the place before the fallers so far.
void placeFaller(RaceRun& run, int h);
// Every horse not yet placed at or left of the goal column takes the first
// empty place, in horse-number order, with its gap to the horse before.
void placeFinishers(RaceRun& run, int finishCol);
bool isPlaced(const RaceRun& run, int h);

// The fall draws of a run come from randomRange unless replaced here
// (nullptr restores it); tests force falls this way.
using FallDraw = int (*)(int lo, int hi);
void setFallDraw(FallDraw draw);
int drawFall(int lo, int hi);

// ---- margins and times ----
// The margin index (the margin code table) for a gap in columns.
int marginFromGap(int gapColumns);
// The winner's time and last stretch in tenths of a second by class code
// and distance in metres; the time in the stored form minutes x 1000 +
// tenths within the minute.
struct WinnerTime {
    int time;
    int stretch;
};
WinnerTime drawWinnerTime(int classCode, int distanceMetres);
int storedTime(int tenths);
// The tenths a horse loses to the one before it for a gap in columns.
int timeGapTenths(int gapColumns);
// A stored time plus tenths, carrying sixty seconds into the minutes.
int addTimeGap(int stored, int tenths);

// The finishers' times, stretches and margin indexes by place.
struct RaceTimes {
    int finishers = 0;
    int time[kHorses] = {};
    int stretch[kHorses] = {};
    int margin[kHorses] = {};  // -1 for the winner
};
RaceTimes computeRaceTimes(const RaceRun& run, int classCode, int distanceMetres);
