/*
 * Lays out the result table as fixed-position text in the shared listState.rows. buildResultRows
 * blanks and fills the rows; writePayoutFigures then overwrites stretches of them, so it must run
 * second, or the blanking would wipe its figures. Fields are copied without a terminator, because
 * each row is one string ended at kResultRowLength.
 */
#include "rules/result_rows.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "records/list_file.h"
#include "records/race_codes.h"
#include "records/race_files.h"
#include "records/record_layout.h"

namespace {

constexpr int16_t kResultColumns[] = {2, 2, 2, 18, 6, 5, 5, 5, 0};

void put(char* row, int at, const std::string& bytes) { std::memcpy(row + at, bytes.data(), bytes.size()); }

// " %5lu" without its terminator.
void putFigure(char* row, int at, int32_t figure) {
    // The cast to 32 bits caps the text at ten digits on any platform, so it fits the buffer. Six
    // characters are copied: 1230 gives two blanks and "1230", and figures up to 99999 fit whole.
    char text[16];
    std::snprintf(text, sizeof text, " %5lu", static_cast<unsigned long>(static_cast<uint32_t>(figure)));
    std::memcpy(row + at, text, 6);
}

}  // namespace

void formatRaceTime(int stored, char out[7]) {
    char digits[16];
    // Zero padding guarantees the four digits read below: 592 becomes "0592" and shows as
    // "0:59:2".
    std::snprintf(digits, sizeof digits, "%04d", stored);
    out[0] = digits[0];
    out[1] = ':';
    out[2] = digits[1];
    out[3] = digits[2];
    out[4] = ':';
    out[5] = digits[3];
    out[6] = '\0';
}

void buildResultRows(const RaceRun& run, const RaceTimes& times, const char* card) {
    for (int p = 0; p < kResultRows; ++p) {
        char* row = listState.rows[p];
        std::memset(row, ' ', kListRowBytes);
        row[kResultRowLength] = '\0';
        int h = run.finishOrder[p];
        // The row is already blank and terminated here, so skipping leaves a valid empty line;
        // with three finishers, rows 3 and 4 stay blank.
        if (p >= times.finishers || h < 0 || h >= kHorses) continue;
        const char* entry = fieldAt(card, race_card::runner, h);
        int bracket = static_cast<int>(fieldNumber(entry, runner_entry::bracket));
        put(row, result_row::place, glyph(static_cast<uint16_t>(kGlyphPlace + p)));
        // h counts from 0, so horse index 4 takes the fifth mark, 0xF0C5. The bracket counts from
        // 1 and is therefore lowered by one below.
        put(row, result_row::horseNo, glyph(static_cast<uint16_t>(kGlyphHorseNumber + h)));
        if (bracket >= 1 && bracket <= 8)
            put(row, result_row::bracket, glyph(static_cast<uint16_t>(kGlyphBracket + bracket - 1)));
        std::memcpy(row + result_row::name, fieldAt(entry, runner_entry::horseName), runner_entry::horseName.width);
        if (p == 0) {
            char shown[7];
            formatRaceTime(times.time[0], shown);
            std::memcpy(row + result_row::timeOrMargin, shown, 6);
        } else {
            put(row, result_row::timeOrMargin, marginLabel(marginCode(times.margin[p])));
        }
        row[result_row::win] = ' ';
    }
    std::memcpy(listState.columnWidths, kResultColumns, sizeof kResultColumns);
}

void writePayoutFigures(const int32_t payouts[kPayoutFigures]) {
    putFigure(listState.rows[0], result_row::win, payouts[0]);
    for (int i = 0; i < 3; ++i) putFigure(listState.rows[i], result_row::placePayout, payouts[1 + i]);
    putFigure(listState.rows[0], result_row::bracketQuinella, payouts[4]);
    putFigure(listState.rows[0], result_row::quinella, payouts[5]);
}
