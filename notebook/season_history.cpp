/*
 * Turns the current game day into figures and folds them into the month history kept on disk. The
 * money comes from the game's ledger, while the races are counted from the histories of the
 * player's horses in the register. The day close reads the whole history, adds the day in memory
 * and writes everything back, so it must run while date, ledger and register still describe the
 * day that ends.
 */
#include "notebook/season_history.h"

#include <cstdio>

#include "core/game_state.h"
#include "platform/files.h"
#include "records/horse_register.h"
#include "records/record_file.h"
#include "records/record_layout.h"

namespace {
constexpr const char* kBrokenHistoryFile = "SEASON.BAD";
}  // namespace

// The date is compared as four-digit text, 5 March being "0305", and the year as a number. A
// finish below third adds to the races alone.
void countPlayersRaces(int year, int month, int day, int& races, int& wins, int& places) {
    races = wins = places = 0;
    char record[kHorseRecordSize];
    char monthDay[8];
    std::snprintf(monthDay, sizeof monthDay, "%02d%02d", month % 100, day % 100);
    for (int slot = kFirstPlayerSlot; slot < kFirstPlayerSlot + kPlayerSlots; ++slot) {
        readRecord(record, kHorseRegisterFile, kHorseRecordSize, slot);
        if (record[horse_record::name.offset] == ' ' || record[horse_record::name.offset] == '\0') continue;
        if (fieldBytes(record, horse_record::owner) != "0000") continue;
        for (int i = 0; i < horse_record::history.count; ++i) {
            const char* entry = fieldAt(record, horse_record::history, i);
            if (fieldBytes(entry, race_history::monthDay) != monthDay) continue;
            if (fieldNumber(entry, race_history::year) != year) continue;
            ++races;
            const std::string_view place = fieldBytes(entry, race_history::place);
            if (place == "01") ++wins;
            else if (place == "02" || place == "03") ++places;
        }
    }
}

DayFigures todaysFigures() {
    const GameState& g = game();
    DayFigures d{};
    d.year = g.year;
    d.month = g.month;
    d.day = g.day;
    d.opening = g.ledger[kLedgerOpeningCash][0];
    d.closing = g.money;
    d.prize = g.ledger[kLedgerPrizes][0];
    // The ticket row holds stakes in column 1 and payouts in column 0.
    d.staked = g.ledger[kLedgerTickets][1];
    d.paid = g.ledger[kLedgerTickets][0];
    countPlayersRaces(g.year, g.month, g.day, d.races, d.wins, d.places);
    return d;
}

void closeDayInSeasonHistory() {
    const DayFigures d = todaysFigures();
    std::vector<SeasonMonth> months;
    // With a missing or empty file the list stays empty and this day starts it.
    if (plat::gameFileSize(kSeasonHistoryFile) > 0) {
        const std::string text = readWholeFile(kSeasonHistoryFile);
        // A file broken from outside is kept beside, never written over.
        if (!decodeSeasonHistory(text, months)) plat::replaceGameFile(kBrokenHistoryFile, text.data(), text.size());
    }
    addDay(months, d);
    // A history that cannot be written is told like every other write; the
    // game goes on, and the next day's close tries again.
    writeSeasonHistory(months);
}
