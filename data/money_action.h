// Actions that move the player's money along with his files (a purchase, a
// sale, a horse retired for its price): the money and the day's ledger are
// changed as the action is staged, so that the save file staged with it holds
// them, and put back when the action cannot start.
#pragma once
#include "core/game_state.h"
#include "data/ordered_action.h"

// The money and the day's ledger as they were, to be put back when an action
// did not start (its journal could not be written): nothing of it happened.
struct Accounts {
    double money;
    double ledger[kLedgerRows][kLedgerColumns];
};
Accounts accounts();

// Runs the action. True when it happened, or will at the next start (its
// journal stays); otherwise the accounts go back as they were and nothing
// was done: no money is credited for a horse that is still there.
bool settle(const OrderedAction& action, const Accounts& before);
