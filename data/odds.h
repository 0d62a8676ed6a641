// The odds of one race: win odds by a strength ranking of the sixteen
// runners, place odds, bracket quinella and quinella odds drawn around them.
#pragma once
#include <cstdint>

#include "core/game_state.h"

// The cells of the odds table, laid out like the ticket cells: page 0
// bracket quinella, win, place low, high and settling figures; page 1
// quinella.
constexpr int kOddsPages = kTicketPages;
constexpr int kOddsCells = kTicketCells;
constexpr int kBracketPairs = 36;
constexpr int kHorsePairs = 120;
constexpr int kWinCell = 36;
constexpr int kPlaceLowCell = 52;
constexpr int kPlaceHighCell = 68;
constexpr int kPlaceSettleCell = 84;
constexpr int kBrackets = 8;

// The odds held in memory, single precision, until the next computeOdds.
extern float Odds[kOddsPages][kOddsCells];
// The horse (0..15) the race simulation may let surprise; fixed with the odds.
extern int16_t darkHorse;
// The racecourse and the race card (0..11) whose odds are held; -1 before
// the first computation.
extern int16_t oddsCourse;
extern int16_t oddsCardIndex;

// Cell of the bracket pair (i, j), 1 <= i <= j <= 8, in the order (1,1),
// (1,2), ..., (8,8); of the horse pair (a, b), 1 <= a < b <= 16, in the order
// (1,2), ..., (15,16).
int bracketPairCell(int i, int j);
int horsePairCell(int a, int b);
// Win odds of horse 1..16.
inline float winOdds(int horse) { return Odds[0][kWinCell + horse - 1]; }

// The strength score of each runner of a race, as the ranking uses it.
struct RunnerScores {
    double score[16];
};

// Gathers the runners' records (register, pedigree values, jockeys) for the
// race card cardIndex of racecourse 0..9 and scores them. False when the
// card cannot be read (its first byte is 0 or the read fails).
bool scoreRunners(int course, int cardIndex, RunnerScores& scores);
// The order of the horses (0..15) by score, highest first, by the exchange
// sort the odds use: equal scores keep horse order.
void rankByScore(const RunnerScores& scores, int order[16]);
// Fills Odds and darkHorse from a ranking (order[k] is the horse of rank k+1).
void drawOdds(const int order[16]);
// The quinella, bracket quinella and place odds around the win odds held.
void drawOddsAroundWin();

// Odds held in single precision as whole tenths: 1.3 is 13, not 12 through
// the hair below 1.3 that the float holds.
int wholeTenths(float odds);

// The odds of race cardIndex of racecourse 0..9: 0, or -1 when the race card
// cannot be read.
int computeOdds(int course, int cardIndex);

// The payout figures of a race run at the odds held, yen per 100 yen: win,
// place of the first three, bracket quinella and quinella of the first two.
// Each is the odds x 100 rounded down to ten yen; a place nobody finished
// in pays nothing.
constexpr int kPayouts = 6;
void payoutFigures(const int16_t finishOrder[16], int finishers, int32_t out[kPayouts]);
