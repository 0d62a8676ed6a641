// The table of the first five after a race in a list window: the rows of
// rules/result_rows.h under the heading of places, names, times and payouts.
#pragma once

#include "rules/result_rows.h"

// Redraws the date bar and shows the rows in the list window at (50, 80)
// until the player closes it.
void showResultTable();
