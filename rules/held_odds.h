// The odds of each ticket block's race, kept beside the tickets: the race
// the player bet on is run and paid at the odds the player saw, even when
// another racecourse's odds were looked at in between.
#pragma once

// The ticket block of a racecourse: its position in the day's active
// racecourses, or -1 when it has none (not racing today, or past the four
// blocks the tickets have).
int ticketBlock(int course);

// Puts the odds of race cardIndex (0..11) of racecourse 0..9 in memory: the
// ones kept for its ticket block when they were drawn for the same race
// today, else newly computed (and kept). 0, or -1 when the race card
// cannot be read.
int holdOdds(int course, int cardIndex);

// Forgets every kept table (a new game, tests).
void forgetHeldOdds();
