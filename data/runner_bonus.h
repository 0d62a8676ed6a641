// The two bonuses a runner takes into a race, watched or settled unseen:
// the condition of a horse of the player's from the training ordered since
// its last race, and the preparation of the player's exclusive jockey from
// his activities since his last ride. Both lie in -2..2.
#pragma once

// The condition bonus of a horse of the player's from its line of training
// dates (the record of "USERHORS.URA"): 1 when it was left to the trainer,
// else the number of courses trained on (-2 for none); four or more races
// since the last rest add 5 - races; limited to -2..2.
int trainingConditionBonus(const char* trainingDatesLine);

// The condition bonus of the player's horse of this name (18 bytes, blank
// padded) as its training dates give it; 0 for a horse not found in the
// player's files.
int playerConditionBonus(const char* horseName);

// The exclusive jockey's bonus from "KISHU.URA": the number of activities
// with a date, -2 when none has one (or the diary is missing), at most 2.
int exclusiveJockeyBonus();
