/*
 * Money and ledger are copied by accounts() before an action changes them; settle puts them back
 * only if the run fails without leaving a journal.
 */
#include "data/money_action.h"

#include <cstring>

#include "platform/files.h"

Accounts accounts() {
    Accounts a;
    a.money = game().money;
    std::memcpy(a.ledger, game().ledger, sizeof a.ledger);
    return a;
}

bool settle(const OrderedAction& action, const Accounts& before) {
    if (runOrderedAction(action)) return true;
    // A journal left behind is replayed at the next start, so the changed money must stand.
    if (plat::gameFileSize(kActionJournal) >= 0) return true;
    game().money = before.money;
    std::memcpy(game().ledger, before.ledger, sizeof before.ledger);
    return false;
}
