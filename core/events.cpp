#include "core/events.h"

#include "core/endings.h"
#include "core/game_state.h"

namespace {
EventWork work[8] = {createRaceProgrammeWork, newYearWork,     unwatchedResultsWork,
                     gameOverWork,            clearByMoneyWork, monthlyFeesWork,
                     endOfPeriodWork,         clearByGradedRacesWork};
}  // namespace

void setEventWork(int bit, EventWork fn) { work[bit] = fn; }

void runPendingEvents() {
    for (int bit = 0; bit < 8; ++bit) {
        if (!eventPending(bit)) continue;
        work[bit]();
        clearEvent(bit);
    }
}

// The game registers the race programme's own work (app/main.cpp); without
// it (a core alone, in tests) a race day gets no cards and only the tickets
// are emptied, as the programme would.
void createRaceProgrammeWork() { emptyTickets(); }
// Not built yet: the New-Year processing. Until it is, the year turns without it.
void newYearWork() {}
// Not built yet: results of races the player does not watch.
void unwatchedResultsWork() {}
// The endings.
void gameOverWork() { gameOver(); }
void clearByMoneyWork() { gameClear(kClearByMoney); }
void endOfPeriodWork() { periodEnd(); }
void clearByGradedRacesWork() { gameClear(kClearByGradedRaces); }
// The game registers the monthly bill, which counts the player's horses in
// the ranch's files (app/main.cpp); a core alone bills nothing.
void monthlyFeesWork() {}
