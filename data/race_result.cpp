/*
 * Writes nothing: processResult returns false and the three updates are empty.
 */
#include "data/race_result.h"
bool processResult(const RaceOutcome&) { return false; }
void updateRunnerRecords(const RaceOutcome&) {}
void updateJockeyRecords(const RaceOutcome&) {}
void updateTrainerRecords(const RaceOutcome&) {}
