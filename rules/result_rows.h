// The rows of the table of the first five after a race, watched or not:
// place, horse number and bracket marks, name, the winner's time or the
// margin, and the payout figures, in the shared row buffer.
#pragma once
#include <cstdint>

#include "rules/race_model.h"

constexpr int kResultRows = 5;
constexpr int kResultRowLength = 58;
constexpr int kResultX = 50, kResultY = 80;
constexpr int kPayoutFigures = 6;  // win, place of the first three, bracket quinella, quinella

constexpr uint16_t kGlyphPlace = 0xF0B1;        // + place - 1
constexpr uint16_t kGlyphBracket = 0xF068;      // + bracket - 1
constexpr uint16_t kGlyphHorseNumber = 0xF0C1;  // + horse index 0..15

// The columns of a row.
namespace result_row {
constexpr int place = 0, horseNo = 3, bracket = 6, name = 9, timeOrMargin = 28;
constexpr int win = 34, placePayout = 40, bracketQuinella = 46, quinella = 52;
}  // namespace result_row

// The shown form of a stored time: "%04d" with ':' after the first and the
// third digit (1352 shows as "1:35:2").
void formatRaceTime(int stored, char out[7]);

// Rows 0..4 of the row buffer for the finishers of the run, blank rows for
// places without a finisher, and the column widths of the table.
void buildResultRows(const RaceRun& run, const RaceTimes& times, const char* card);
// The payout figures per 100 yen into the rows, " %5lu" each, the rows left
// whole (no figure ends a row early).
void writePayoutFigures(const int32_t payouts[kPayoutFigures]);
