/*
 * Runs a watched race as three stretches of frames: the start from the gate, the main run of L + 8
 * frames, and a run-in that lasts until all horses are placed. Each frame is composed in the
 * paging buffers, background first, then posts and runners, and then shown and counted. Random
 * draws are taken horse by horse as the frame is built, so their order is part of the result: a
 * replay from the same generator state repeats the race only while that order stands.
 */
#include "racing/race_run.h"

#include <cmath>
#include <cstdio>

#include "core/game_state.h"
#include "core/random.h"
#include "data/condition_bonus.h"
#include "data/race_files.h"
#include "data/record_layout.h"
#include "platform/exit.h"
#include "platform/sj_literal.h"
#include "racing/race_view.h"

namespace {

FrameObserver frameObserver = nullptr;

constexpr int kFlatFallRange = 4999;   // a fall is the draw 4 of 0..4999, each frame before the goal
constexpr int kLandingFallRange = 99;  // and of 0..99 at each landing
constexpr int kGroundStep = 4;         // columns the ground moves each frame
constexpr int kTakeOffReach = 6;

bool fallen(const Runner& r) { return r.mishap == kFallen; }

// The sprites of a horse.
const Sprite& runningCell(int h, int step) { return raceView().running[h * kRunningSteps + step]; }
const Sprite& airCell(int h, int step) { return raceView().air[h * kRunningSteps + step]; }

void notify(int phase, int frame) {
    if (frameObserver) frameObserver(phase, frame);
}

// The two posts that can be on the frame: A is the newer, B the one before it. Columns grow as the
// ground moves right, while the horses run left.
struct Posts {
    int postA = -1, postB = -1;
    int markA = 0, markB = 0;
    int obstA = 2, obstB = 2;
    int seen = 0;
};

// The item drawn as a mark's obstacle, 2 to 4: mark 7 gives 7 % 3 + 2 = 3. The floor at 2 catches
// negative marks, whose remainder is negative too.
int obstacleFor(int mark) {
    int style = mark % 3 + 2;
    return style < 2 ? 2 : style;
}

}  // namespace

RaceRun& raceRun() {
    static RaceRun run;
    return run;
}

void setFrameObserver(FrameObserver observer) { frameObserver = observer; }

namespace {

// The mark and the number take their column from raceRun(), not from the run passed in, so the run
// must be that shared one for them to follow the horse.
void drawRunner(const Planes& to, const RaceRun& run, int h, const Sprite& s, int row) {
    putMasked(to, run.horse[h].col, row, s);
    drawOwnersMark(to, h, row);
    drawNumber(to, h);
}

void drawFallen(const Planes& to, const RaceRun& run, int h) {
    drawRunner(to, run, h, airCell(h, kFallenStep), run.horse[h].lane);
}

// A horse in the air: its jump step raised by the step's height, then the
// next step; after the third it lands, and may fall on landing. A horse
// that has already been placed no longer falls.
void drawInAir(const Planes& to, RaceRun& run, int h) {
    Runner& r = run.horse[h];
    const RaceView& v = raceView();
    // Held to 0..2, the steps that have a jump height.
    int step = r.jumpStep < 0 ? 0 : r.jumpStep > 2 ? 2 : r.jumpStep;
    drawRunner(to, run, h, airCell(h, step), r.lane - v.jumpHeight[step]);
    ++r.jumpStep;
    if (r.jumpStep > 2) {
        r.jumping = 0;
        // This path takes no fall draw, so whether a horse is already placed changes the draws of
        // those after it.
        if (isPlaced(run, h)) {
            r.mishap = 0;
            return;
        }
        r.mishap = static_cast<int16_t>(drawFall(0, kLandingFallRange));
        if (fallen(r)) placeFaller(run, h);
    }
}

// Sets the horse down three columns right of the post, wherever within reach it was: at column 10
// with the post at 8, it jumps from 11.
void takeOff(Runner& r, int column) {
    r.jumping = 1;
    r.jumpStep = 0;
    r.col = static_cast<int16_t>(column + 3);
}

// Both ends count: a post at 20 is in reach from columns 20 to 26.
bool within(int col, int post) { return col >= post && col <= post + kTakeOffReach; }

void drawMarkerAndObstacle(const Planes& to, const RaceRun& run, int column, int mark, int obstacle) {
    const RaceView& v = raceView();
    if (mark >= 0 && mark < kMarkers) putMasked(to, column, kMarkerRow, v.marker[mark]);
    if (run.jumpRace) putMasked(to, column, kObstacleRow, v.item[obstacle]);
}

void presentAndCount(RaceRun& run, int phase, int frame) {
    presentFrame();
    ++run.frames;
    notify(phase, frame);
}

}  // namespace

void runRace(RaceRun& run, const float winOdds[kHorses], int darkHorse) {
    // -1 marks a place not yet taken; the calls below use it likewise for a call not reached.
    for (int p = 0; p < kHorses; ++p) run.finishOrder[p] = run.gap[p] = -1;
    run.fallSlot = kHorses;
    run.placed = 0;
    run.frames = 0;
    for (auto& call : run.callCols)
        for (auto& c : call) c = -1;
    run.geometry = runGeometry(run.distance100);
    int failed = allocatePagingBuffers();
    if (failed >= 0) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "ページング・バッファ( No.%d / 0-3 )のメモリ・アロケーションに失敗しました。"_sj, failed);
        plat::fatalError(message);
    }
    // Comes before the first frame's draws; a replay sets the generator just before runRace, so
    // this order has to stay.
    drawSpeedPoints(run, winOdds, darkHorse);

    const RaceView& v = raceView();
    // Taken after the allocation, since the plane pointers are null until then.
    Planes to = framePlanes();
    const int L = run.geometry.runFrames;
    int step = 0, sky = 0, ground = 0;

    // The start: out of the gate.
    for (int frame = 0; frame < kStartFrames; ++frame) {
        drawViewBackground(to, 0, 0);
        for (int h = 0; h < kHorses; ++h) {
            Runner& r = run.horse[h];
            r.col = static_cast<int16_t>(r.col - randomRange(3, 4));
            drawRunner(to, run, h, runningCell(h, step), r.lane);
        }
        putMasked(to, kGateColumn, kGateRow, v.item[kOpenGate]);
        presentAndCount(run, 0, frame);
        step = (step + 1) % 3;
    }

    Posts posts;
    // The count of posts still to come. With L = 200 it is 12; posts enter at frames 8, 24 and so
    // on to 184, and the last carries mark 0.
    posts.markA = posts.markB = L / 16;
    for (int f = 0; f < L + 8; ++f) {
        int quarter = run.geometry.quarterFrames > 0 ? f / run.geometry.quarterFrames : 0;
        drawViewBackground(to, sky, ground);
        if (f < L) {
            // Counted back from the goal, a post enters at column 0 every 16 frames. By then the
            // one before has moved 16 times 4 columns, to 64, and leaves the 80 columns four
            // frames later, so two posts are enough.
            if ((L - f) % 16 == 0) {
                posts.markB = posts.markA;
                posts.obstB = obstacleFor(posts.markA);
                --posts.markA;
                posts.obstA = obstacleFor(posts.markA);
                posts.postB = posts.postA;
                posts.postA = 0;
                ++posts.seen;
            }
            if (posts.seen >= 1) {
                drawMarkerAndObstacle(to, run, posts.postA, posts.markA, posts.obstA);
                posts.postA += kGroundStep;
                // At the first post B holds only its starting value, so it is not drawn until a
                // second has entered.
                if (posts.seen >= 2) drawMarkerAndObstacle(to, run, posts.postB, posts.markB, posts.obstB);
                posts.postB += kGroundStep;
            }
        } else {
            // The goal now takes over postA from column 0, and the last post scrolls on as B.
            if (f == L) {
                posts.markB = posts.markA;
                posts.obstB = obstacleFor(posts.markA);
                posts.postB = posts.postA;
                posts.postA = 0;
            }
            putMasked(to, posts.postA + 1, 0, v.goalTop);
            posts.postA += kGroundStep;
            drawMarkerAndObstacle(to, run, posts.postB, posts.markB, posts.obstB);
            posts.postB += kGroundStep;
        }

        for (int h = 0; h < kHorses; ++h) {
            Runner& r = run.horse[h];
            if (fallen(r)) {
                // A fallen horse lies still on the ground, so it drifts right with it until it is
                // off the frame.
                if (r.col >= 79) continue;
                drawFallen(to, run, h);
                r.col = static_cast<int16_t>(r.col + kGroundStep);
                continue;
            }
            if (!run.jumpRace) {
                if (f < L) {
                    // Overwritten each frame; only the value kFallen has an effect. A horse that
                    // falls here is placed at once and does not move in this frame.
                    r.mishap = static_cast<int16_t>(drawFall(0, kFlatFallRange));
                    if (fallen(r)) {
                        drawFallen(to, run, h);
                        placeFaller(run, h);
                        continue;
                    }
                }
                moveRunner(run, h, quarter);
                if (r.col < 80) drawRunner(to, run, h, runningCell(h, step), r.lane);
                continue;
            }
            if (!r.jumping) {
                // Past L, postA is the goal and no longer something to jump.
                if (within(r.col, posts.postA) && f < L) takeOff(r, posts.postA);
                else if (within(r.col, posts.postB)) takeOff(r, posts.postB);
                else if (r.col <= 6 && f < L - 3 &&
                         (posts.postA == 63 || posts.postA == 64 || posts.postB == 63 || posts.postB == 64))
                    takeOff(r, 0);
            }
            // No moveRunner in the air: the horse keeps its column for three frames while the post
            // passes beneath it.
            if (r.jumping) {
                drawInAir(to, run, h);
                continue;
            }
            // Landing leaves jumpStep at 3; it is put back to 0 here, on the next frame on the
            // ground.
            if (r.jumpStep > 2) {
                r.jumpStep = 0;
                if (fallen(r)) {
                    drawFallen(to, run, h);
                    continue;
                }
            }
            moveRunner(run, h, quarter);
            if (r.col < 80) drawRunner(to, run, h, runningCell(h, step), r.lane);
        }

        for (int i = 0; i < kCalls; ++i)
            if (run.geometry.callFrame[i] == f)
                for (int h = 0; h < kHorses; ++h)
                    run.callCols[i][h] = fallen(run.horse[h]) ? kFallenAtCall : run.horse[h].col;

        if (f >= L) {
            // postA has already been moved on for the next frame, so the step of 4 is taken off
            // again.
            int finishCol = posts.postA - 4;
            putMasked(to, finishCol, kGoalLineRow, v.goalLine);
            placeFinishers(run, finishCol);
        }
        if (f < 3) putMasked(to, ground + kGateColumn, kGateRow, v.item[kOpenGate]);

        presentAndCount(run, 1, f);
        step = (step + 1) % 3;
        // The sky moves one column a frame and the ground four; both wrap at 80 columns, the width
        // of their strips.
        sky = sky >= 79 ? 0 : sky + 1;
        ground = ground >= 76 ? 0 : ground + kGroundStep;
    }

    // The run-in: the ground stands, every horse still running goes on
    // until all are placed.
    for (int frame = 0; run.placed < kHorses; ++frame) {
        // The eight goal frames leave postA at 32, so the finish stands at column 29 for the whole
        // run-in.
        int finishCol = posts.postA - 3;
        drawViewBackground(to, sky, ground);
        putMasked(to, finishCol, 0, v.goalTop);
        drawMarkerAndObstacle(to, run, posts.postB, posts.markB, posts.obstB);
        for (int h = 0; h < kHorses; ++h) {
            Runner& r = run.horse[h];
            if (fallen(r)) {
                if (r.col < 79) drawFallen(to, run, h);
                continue;
            }
            // Moves horses in the air as well, unlike the main run. The post now stands still, and
            // from postB + 3 two more moves of at least 3 carry the jumper past it before it
            // lands, so it does not jump the same post twice.
            r.col = static_cast<int16_t>(r.col - randomRange(3, 4));
            if (!run.jumpRace) {
                if (r.col < 80) drawRunner(to, run, h, runningCell(h, step), r.lane);
                continue;
            }
            if (!r.jumping) {
                if (within(r.col, posts.postB)) {
                    takeOff(r, posts.postB);
                } else {
                    if (r.jumpStep > 2) r.jumpStep = 0;
                    if (r.col < 80) drawRunner(to, run, h, runningCell(h, step), r.lane);
                    continue;
                }
            }
            drawInAir(to, run, h);
        }
        placeFinishers(run, finishCol);
        putMasked(to, finishCol, kGoalLineRow, v.goalLine);
        presentAndCount(run, 2, frame);
        step = (step + 1) % 3;
    }
    releasePagingBuffers();
}
