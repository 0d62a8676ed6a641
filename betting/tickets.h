// Tickets and payouts: the odds and ticket window of the next race, the
// stakes bought on its cells with the keypad, and after the race the payout
// figures, the winning stakes and the payout window.
#pragma once
#include <cstdint>

#include "rules/race_model.h"

constexpr int kBets = 6;  // win, place of the first three, bracket quinella, quinella

// The figures of the race just settled: yen per 100 yen, and the player's
// units on the six winning tickets.
extern int32_t payouts[kBets];
extern int32_t winningStakes[kBets];

// The odds and ticket window of racecourse 0..9 (the racecourse menu, the
// off-track hall). Does not open when the next race's card is missing or
// is not today's.
void openOddsWindow(int course);

// Replaces the stake of a cell of the racecourse's ticket block with v
// units (v <= 0 changes nothing), refunding the old stake and never taking
// more cash than there is; enters the cost in the ledger. The stake now on
// the cell, or -1 when the racecourse has no ticket block.
int placeStake(int course, int page, int cell, double v);

// The payout figures from the odds held and the winning stakes of the
// racecourse's block, for a run whose finishOrder and fallSlot are final.
void fixPayouts(int course, const RaceRun& run);

// The race just run at the racecourse (the card of nextRaceSlot - 2): its
// result rows with the times, the payout figures and winning stakes, the
// figures in the rows; with show the table is displayed. The times of the
// rows are kept for the result's records. false when the card does not read.
bool settleRace(int course, int show, const RaceRun& run);
const RaceTimes& settledTimes();

// Pays the winnings of the race just settled into the cash and the ledger,
// spends the tickets it paid, and keeps the game at that save point; with
// show the payout window is displayed. The total paid.
int64_t payOut(int show);

// The text of an odds cell as the window shows it (before the
// seven-segment face): page 0 bracket quinella, win and place, page 1
// quinella; in odds mode or stakes mode.
void cellText(int page, int cell, bool stakesMode, int32_t stake, char out[16]);
