#include "core/events.h"

#include "core/game_state.h"

namespace {
EventWork work[8] = {};
}  // namespace

void setEventWork(int bit, EventWork fn) {
    if (bit >= 0 && bit < 8) work[bit] = fn;
}

void runPendingEvents() {
    bool worked = false;
    for (int bit = 0; bit < 8; ++bit) {
        if (!eventPending(bit)) continue;
        // Cleared before its work: a save point inside the work keeps the
        // bits still to come beside the save, never this one again.
        clearEvent(bit);
        if (work[bit]) work[bit]();
        worked = true;
    }
    // The day's work is done: the saved game catches up with the files.
    if (worked) commitGameState();
}
