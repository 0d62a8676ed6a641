// The last watched race seen again: the racecourse records the race it
// runs (data/race_record_file.h), and the replay runs it from the record.
#pragma once
#include "rules/race_model.h"
#include "rules/race_record_file.h"
// Called by the racecourse around the run of a watched race: before the
// start (the prepared view, the odds, the generator) and after the last
// place (the frames and the finish), when the record is written.
void beginRaceRecord(const float winOdds[kHorses], int darkHorse);
void endRaceRecord();

// The last watched race again on the whole screen: the race view prepared
// from the record, the generator set as it stood at the start, the run
// shown frame by frame; then a key or click, and the screen, palette and
// generator as they were. Nothing is settled and no file is written.
// Returns 0 when shown, -1 when there is no record, 1 when the run no longer
// ends as the record says (it is shown all the same).
int replayLastRace();

// The function key's screen: the replay, or a word that there is none yet.
void showReplay();
