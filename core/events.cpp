#include "core/events.h"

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
// Not built yet: the endings and the monthly fees. Until they are, the bits
// are taken and nothing ends.
void gameOverWork() {}
void clearByMoneyWork() {}
void monthlyFeesWork() {}
void endOfPeriodWork() {}
void clearByGradedRacesWork() {}
