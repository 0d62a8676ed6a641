// The races nobody watches: at each post time the race that has just
// started is run unseen at every racecourse, the player's tickets on it are
// paid and its result is recorded, as after a watched race.
#pragma once

#include "rules/race_model.h"

// The work of the pending event of unwatched results (exceptCourse -1), and
// of the racecourse after its own race (its racecourse left out). Nothing
// under the "/N" switch.
void settleUnwatchedRaces(int exceptCourse);

// Whether a race of the slot that started last, on a card of today, has no
// result yet at some racecourse: the game ended while that slot was being
// settled (the saved clock already stands past its post time). The start
// asks for the settling again; the racecourses settled before are left out.
bool startedRaceLeftUnsettled();

// Runs unseen the race whose card and odds are loaded (holdOdds) at the
// racecourse: 0, or -1 when the card is not today's. The result is left in
// quickRun().
int quickRace(int course);
RaceRun& quickRun();
