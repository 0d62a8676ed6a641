// The run of the race the racecourse shows: one for the meeting, shared by
// the view that draws its runners and the run that moves them.
#pragma once
#include "rules/race_model.h"

RaceRun& raceRun();
