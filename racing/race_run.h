// The run of a watched race: sixteen horses across the screen frame by
// frame, their speed in each quarter from speed points drawn before the
// start, falls at random, the finishing order as they pass the moving goal
// and the margins between them; then the winner's time and the result table.
#pragma once
#include <cstdint>

#include "racing/watched_run.h"
#include "rules/race_model.h"

// The whole run on the race view, frame by frame, until all sixteen are
// placed; the view must be prepared. Each frame is presented with the
// race's pause. Ends the program when the frame buffers cannot be had.
void runRace(RaceRun& run, const float winOdds[kHorses], int darkHorse);

// Called after every presented frame with the phase (0 start, 1 main run,
// 2 run-in) and the frame number of that phase; for tests and replays.
using FrameObserver = void (*)(int phase, int frame);
void setFrameObserver(FrameObserver observer);
